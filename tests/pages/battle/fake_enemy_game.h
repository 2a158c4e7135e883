#pragma once

#include <cstdint>
#include <cstring>
#include <string>

#include "fake_game_memory.h"
#include "link/game_watcher.h"
#include "link/process_memory.h"

// A game for the enemy-parameter and role-constant tests: the enemy table and the role
// constants mapped at the game's addresses, and an attached link with the address table
// resolved as on attach. The layout is written here from the game's documented layout, apart
// from the editor's constants, so that a test compares two readings of it.
struct FakeEnemyGame {
  static constexpr int32_t kPid = 4343;

  static constexpr uint32_t kRoleConstants = 0x58B260;
  static constexpr uint32_t kRoleStride = 0x14;
  static constexpr uint32_t kEnemyTable = 0x975F7C;
  static constexpr uint32_t kEnemyStride = 0x354;
  static constexpr int kEnemyRecords = 162;

  FakeEnemyGame() {
    fake.Map(0x58B000, 0x1000);
    // The whole enemy table with the code before record 0; the region ends where the game's
    // next table begins.
    fake.Map(0x975000, 0x999B00 - 0x975000);
    fake.Map(0xBFD000, 0x1000);  // the game context pointer, read on attach
    game.gamePid = kPid;
    ResolveGameAddressTable(game.table, memory, kPid);
  }

  // The float of role constant k (1..24).
  static uint32_t RoleConstant(int k) {
    return kRoleConstants + kRoleStride * static_cast<uint32_t>(k - 1);
  }
  static uint32_t Enemy(int record, uint32_t field = 0) {
    return kEnemyTable + kEnemyStride * static_cast<uint32_t>(record) + field;
  }
  void Poke16(uint32_t address, int16_t value) {
    fake.PokeBytes(address, std::string(reinterpret_cast<const char*>(&value), 2));
  }
  int16_t Peek16(uint32_t address) const {
    const std::string bytes = fake.PeekBytes(address, 2);
    int16_t value;
    std::memcpy(&value, bytes.data(), 2);
    return value;
  }
  void Detach() { game.gamePid = 0; }

  FakeGameMemory fake;
  ProcessMemory memory{fake};
  GameLink game;
};
