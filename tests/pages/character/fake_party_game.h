#pragma once

#include <cstdint>
#include <vector>

#include "fake_game_memory.h"
#include "link/game_watcher.h"
#include "link/process_memory.h"

// A game for the character pages' tests: the memory those pages reach, mapped sparsely at the
// game's addresses, and an attached link with the address table resolved as on attach. The
// addresses below are written from the game's documented layout, apart from the editor's
// constants, so that a test compares two readings of that layout.
struct FakePartyGame {
  static constexpr int32_t kPid = 4242;

  static constexpr uint32_t kMemberRecords = 0xC04618;
  static constexpr uint32_t kMemberStride = 0x580;
  static constexpr uint32_t kFavour = 0xC04334;
  static constexpr uint32_t kMoney = 0xC05F54;
  static constexpr uint32_t kPresence = 0xC05F58;
  static constexpr uint32_t kActorRecords = 0xC05F64;
  static constexpr uint32_t kActorStride = 0x2200;
  static constexpr uint32_t kLeaderIndex = 0xC10CC8;
  static constexpr uint32_t kPartySite = 0xC116EC;
  static constexpr uint32_t kGameClock = 0xBFDAA0;
  static constexpr uint32_t kSpiritBeads = 0xBFDB71;
  static constexpr uint32_t kMagicSwordAttack = 0x58615C;
  static constexpr uint32_t kMagicSwordSync = 0xC047A0;
  static constexpr uint32_t kGameMode = 0xDBD898;
  // Where this fake keeps the blocks the game's pointers lead to.
  static constexpr uint32_t kGameContext = 0xD00000;
  static constexpr uint32_t kBattleData = 0xD01000;
  static constexpr uint32_t kPartyListBlock = 0xD10000;
  static constexpr uint32_t kPartyList = kPartyListBlock + 0x17C;

  // Member record fields.
  static constexpr uint32_t kLevel = 0x000, kExperience = 0x06C;
  static constexpr uint32_t kJingMax = 0x004, kQiMax = 0x008, kShenMax = 0x00C;
  static constexpr uint32_t kJing = 0x154, kQi = 0x158, kShen = 0x15C;

  FakePartyGame() {
    fake.Map(0x586000, 0x1000);
    fake.Map(0xBFD000, 0x1000);
    fake.Map(0xC04000, 0xE000);  // favour, members, money, presence, actors, leader, site
    fake.Map(kGameContext, 0x8000);
    fake.Map(kPartyListBlock, 0x1000);
    fake.Map(0xDBD000, 0x1000);
    fake.Poke32(0xBFDA74, static_cast<int32_t>(kGameContext));
    fake.Poke32(kGameContext + 0x10, static_cast<int32_t>(kBattleData));
    fake.Poke32(0xBFDA68, static_cast<int32_t>(kPartyListBlock));
    fake.Poke32(kGameMode, 1);
    game.gamePid = kPid;
    ResolveGameAddressTable(game.table, memory, kPid);
  }

  static uint32_t Member(int slot, uint32_t field) {
    return kMemberRecords + static_cast<uint32_t>(slot) * kMemberStride + field;
  }
  static uint32_t Actor(int slot, uint32_t field) {
    return kActorRecords + static_cast<uint32_t>(slot) * kActorStride + field;
  }
  static uint32_t LevelEntry(int level) {
    return kBattleData + 0x4ED0 + 4 * static_cast<uint32_t>(level);
  }
  static uint32_t FavourOf(int k) { return kFavour + 4 * static_cast<uint32_t>(k); }

  // Exactly these member slots have joined.
  void SetParty(const std::vector<int>& memberSlots) {
    for (int s = 0; s < 5; ++s) fake.Poke8(kPresence + s, 0);
    for (int s : memberSlots) fake.Poke8(kPresence + s, 1);
  }
  void SetInBattle(bool battle) { fake.Poke32(kGameMode, battle ? 6 : 1); }

  FakeGameMemory fake;
  ProcessMemory memory{fake};
  GameLink game;
};
