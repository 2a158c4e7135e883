// The game's definition tables of items, skills, combo techniques and enemy kinds, filled from
// the catalogs: each record carries its catalog row's id and name at the game's offsets, and
// plausible figures of our own for the other fields, derived from the row so that they stay put
// from one start to the next.
#pragma once

#include "game_catalogs.h"

namespace sim {

void FillItemTable(const GameCatalogs& catalogs);
void FillSkillTable(const GameCatalogs& catalogs);
void FillComboTable(const GameCatalogs& catalogs);
void FillEnemyTable(const GameCatalogs& catalogs);

}  // namespace sim
