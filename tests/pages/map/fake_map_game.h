#pragma once

#include <cstdint>

#include "fake_game_memory.h"
#include "link/game_watcher.h"
#include "link/process_memory.h"

// A game for the map page's tests: the object tables, the monster table, the actor records and
// the few words the page reaches, mapped sparsely at the game's addresses, with an attached link
// whose table is resolved as on attach. Addresses are written from the game's documented layout,
// apart from the editor's constants, so that a test compares two readings of that layout.
struct FakeMapGame {
  static constexpr int32_t kPid = 4343;

  static constexpr uint32_t kOutdoor = 0xC21318;
  static constexpr uint32_t kIndoor = 0xC9A77C;
  static constexpr uint32_t kStride = 0x380;
  static constexpr uint32_t kMonsters = 0xC30344;
  static constexpr uint32_t kMonsterStride = 0x2200;
  static constexpr uint32_t kMapState = 0xD8BBEC;
  static constexpr uint32_t kMapLayer = 0xC061D4;
  static constexpr uint32_t kLeaderIndex = 0xC10CC8;
  static constexpr uint32_t kActors = 0xC05F64;
  static constexpr uint32_t kActorStride = 0x2200;
  static constexpr uint32_t kManualSave = 0x5CEFA9;

  // Object fields.
  static constexpr uint32_t kUse = 0x00, kShown = 0x5D, kSecond = 0x5E, kX = 0x84, kY = 0x88,
                            kZ = 0x8C, kKind = 0xA4, kLayer = 0xA6, kElement = 0xA7, kItems = 0xA8,
                            kMoney = 0xAC, kDestination = 0xDC;

  FakeMapGame() {
    fake.Map(0x5CE000, 0x1000);
    fake.Map(0xC04000, 0xE000);   // actor records, map layer, leader index
    fake.Map(0xC21000, 0x7F000);  // outdoor objects, monsters, indoor objects and a bit more
    fake.Map(0xD8B000, 0x1000);   // map state
    fake.Poke32(kMapState, 2);
    game.gamePid = kPid;
    ResolveGameAddressTable(game.table, memory, kPid);
  }

  static uint32_t Outdoor(int slot, uint32_t field = 0) {
    return kOutdoor + static_cast<uint32_t>(slot) * kStride + field;
  }
  static uint32_t Indoor(int slot, uint32_t field = 0) {
    return kIndoor + static_cast<uint32_t>(slot) * kStride + field;
  }
  static uint32_t Monster(int record) {
    return kMonsters + static_cast<uint32_t>(record) * kMonsterStride;
  }
  static uint32_t Actor(int slot, uint32_t field = 0) {
    return kActors + static_cast<uint32_t>(slot) * kActorStride + field;
  }

  void Place(uint32_t object, uint8_t kind, float x = 1, float y = 2, float z = 3) {
    fake.Poke8(object + kKind, kind);
    fake.PokeFloat(object + kX, x);
    fake.PokeFloat(object + kY, y);
    fake.PokeFloat(object + kZ, z);
  }

  FakeGameMemory fake;
  ProcessMemory memory{fake};
  GameLink game;
};
