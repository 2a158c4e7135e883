#pragma once

#include <cstdint>

#include "fake_game_memory.h"
#include "link/game_watcher.h"
#include "link/process_memory.h"

// A game for the skills page's tests: the memory that page reaches, mapped sparsely at the
// game's addresses, and an attached link with the address table resolved as on attach. The
// addresses are written from the game's documented layout, apart from the editor's constants.
struct FakeSkillsGame {
  static constexpr int32_t kPid = 4343;

  static constexpr uint32_t kMemberRecords = 0xC04618;
  static constexpr uint32_t kMemberStride = 0x580;
  static constexpr uint32_t kSkillBlock = 0xC047A8;  // member 1's
  static constexpr uint32_t kEquipment = 0xC046F4;   // member 1's slot 1
  static constexpr uint32_t kItemTable = 0x9D73B8;
  static constexpr uint32_t kSynthesisFlags = 0xDE5220;
  static constexpr uint32_t kSynthesisChances = 0xC01FB0;
  static constexpr uint32_t kSwordSkill = 0xC0479C;
  static constexpr uint32_t kSwordSync = 0xC047A0;
  static constexpr uint32_t kSwordAttack = 0x58615C;
  static constexpr uint32_t kSwordElement = 0x5D0750;
  static constexpr uint32_t kSwordScreen = 0xDE5F92;
  static constexpr uint32_t kFlyingScreen = 0xDE625A;
  static constexpr uint32_t kForms = 0xDE5F98;
  static constexpr uint32_t kSynthesisTable = 0xDC0DE4;
  // Where this fake keeps the recipe table's owner and the table.
  static constexpr uint32_t kRecipeOwner = 0xD20000;
  static constexpr uint32_t kRecipeTable = 0xD40000;

  FakeSkillsGame() {
    fake.Map(0x586000, 0x1000);
    fake.Map(0x5D0000, 0x1000);
    fake.Map(0xC01000, 0x2000);  // synthesis chances
    fake.Map(0xC04000, 0x2000);  // member records
    fake.Map(0xDE5000, 0x2000);  // synthesis flags, sword screens and forms
    fake.Map(0xDC0000, 0x1000);
    fake.Map(kRecipeOwner + 0x2A000, 0x2000);
    fake.Map(kRecipeTable, 0x1000);
    fake.Map(kRecipeTable + 0x10000, 0x1000);  // where the game may move the table
    fake.Poke32(kSynthesisTable, static_cast<int32_t>(kRecipeOwner));
    PlaceRecipeTable(kRecipeTable);
    game.gamePid = kPid;
    ResolveGameAddressTable(game.table, memory, kPid);
  }

  void PlaceRecipeTable(uint32_t table) {
    fake.Poke32(kRecipeOwner + 0x2AFBC, static_cast<int32_t>(table));
  }
  static uint32_t Recipe(uint32_t table, int row) {
    return table + 0x3A0 + static_cast<uint32_t>(row) * 0x12C;
  }
  static uint32_t SkillBlock(int member) {
    return kSkillBlock + static_cast<uint32_t>(member) * kMemberStride;
  }
  static uint32_t EquipmentSlot(int member, int slot) {
    return kEquipment + static_cast<uint32_t>(member) * kMemberStride +
           static_cast<uint32_t>(slot) * 12;
  }
  static uint32_t Chance(int member, int product) {
    return kSynthesisChances + static_cast<uint32_t>(product) * 0x14 +
           static_cast<uint32_t>(member) * 4;
  }
  static uint32_t SynthesisFlag(int member, int product) {
    return kSynthesisFlags + static_cast<uint32_t>(member) * 8 + static_cast<uint32_t>(product);
  }
  // Element j's bytes: yin first, yang first, second form.
  static uint32_t YinFirst(int j) { return kForms + 8 + static_cast<uint32_t>(j); }
  static uint32_t YangFirst(int j) { return kForms + 0xD + static_cast<uint32_t>(j); }
  static uint32_t Second(int j) { return kForms + static_cast<uint32_t>(j); }

  FakeGameMemory fake;
  ProcessMemory memory{fake};
  GameLink game;
};
