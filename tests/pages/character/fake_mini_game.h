#pragma once

#include <cstdint>

#include "fake_party_game.h"

// The party game plus what the mini-game, world-map and spirit-bead groups reach: the scene
// context and its chains, the boat chain, the appraisal switch, the world map and the sword
// switches. Addresses are written from the game's documented layout.
struct FakeMiniGame : FakePartyGame {
  static constexpr uint32_t kBoatPointer = 0xBFDA84;
  static constexpr uint32_t kInfiltration = 0xBFDA58;
  static constexpr uint32_t kAppraisalSwitch = 0xD92785;
  static constexpr uint32_t kWorldMapFlags = 0xDBA014;
  static constexpr uint32_t kDialogueTime = 0xDBB35C;
  static constexpr uint32_t kScenePointer = 0xDBD894;
  static constexpr uint32_t kSwordFlyingUi = 0xDE625A;
  static constexpr uint32_t kFreeFlight = 0x4AE664;
  // Blocks the chains lead to in this fake.
  static constexpr uint32_t kScene = 0xD20000;       // 0x2000 bytes
  static constexpr uint32_t kChains = 0xD30000;      // icon and boat links
  static constexpr uint32_t kIconFlag = kChains + 0x300 + 0x38;
  static constexpr uint32_t kBoat = kChains + 0x400;
  static constexpr uint32_t kBoatRecord = kChains + 0x800;
  static constexpr uint32_t kAppraisalTime = kChains + 0xA00 + 0x1838;
  static constexpr uint32_t kEncounter = kBattleData + 0x50B8;
  static constexpr uint32_t kSwordGauge = kBattleData + 0x440;

  FakeMiniGame() {
    fake.Map(0x4AE000, 0x1000);
    fake.Map(0xD92000, 0x1000);
    fake.Map(0xDBA000, 0x2000);
    fake.Map(0xDE6000, 0x1000);
    fake.Map(kScene, 0x2000);
    fake.Map(kChains, 0x3000);
    fake.Poke32(kScenePointer, static_cast<int32_t>(kScene));
    // Icon: scene +0x45C -> A; A +0x24 -> B; B +4 -> C; flag at C +0x38.
    fake.Poke32(kScene + 0x45C, static_cast<int32_t>(kChains + 0x100));
    fake.Poke32(kChains + 0x100 + 0x24, static_cast<int32_t>(kChains + 0x200));
    fake.Poke32(kChains + 0x200 + 4, static_cast<int32_t>(kChains + 0x300));
    // Boat: entry -> holder; holder +0x14 -> boat; boat +0x24 -> word -> record.
    fake.Poke32(kBoatPointer, static_cast<int32_t>(kChains + 0x380));
    fake.Poke32(kChains + 0x380 + 0x14, static_cast<int32_t>(kBoat));
    fake.Poke32(kBoat + 0x24, static_cast<int32_t>(kChains + 0x700));
    fake.Poke32(kChains + 0x700, static_cast<int32_t>(kBoatRecord));
    // Appraisal: scene +0x6C0 -> holder; the time at holder +0x1838.
    fake.Poke32(kScene + 0x6C0, static_cast<int32_t>(kChains + 0xA00));
    fake.Poke32(kEncounter, 100);
  }

  void EnterBattle() { fake.Poke32(kGameMode, 6); }
  static uint32_t PlaceFlag(int place) { return kWorldMapFlags + 4 * static_cast<uint32_t>(place); }
};
