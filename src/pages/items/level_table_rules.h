#pragma once

#include <array>
#include <cstdint>

#include "pages/character/character_rules.h"

class ProcessMemory;
struct GameLink;

// The game's level experience table: entry k belongs to level k. It lies in the battle data,
// reached through the game context pointer (LevelTableAddress).
using LevelTableValues = std::array<int32_t, kLevelTableEntries>;

// The whole table in one block read; every value -1 when it cannot be read.
LevelTableValues ReadLevelTable(const ProcessMemory& memory, const GameLink& game);

// Entries below the last one that hold 2 or more are halved (integer division); the last entry
// (level 99) is never touched, nor are entries of 1, 0 or below. Returns the entries written.
int HalveLevelTable(const ProcessMemory& memory, const GameLink& game);
