#pragma once

#include <cstdint>
#include <cstring>
#include <string>

#include "fake_party_game.h"

// A game in battle for the battle page's tests: the party game of the character pages plus the
// eleven combatant records inside its battle data and the action gauge table behind the game
// context. Offsets are written from the game's documented layout, apart from the editor's
// constants, so a test compares two readings of that layout.
struct FakeBattleGame : FakePartyGame {
  static constexpr uint32_t kRecords = kBattleData + 0x24C;
  static constexpr uint32_t kStride = 0x37C;
  static constexpr uint32_t kGaugeOwner = kGameContext + 0x6000;
  static constexpr uint32_t kGauges = kGaugeOwner + 0x20;

  // Record fields.
  static constexpr int32_t kHiddenBar = -8;
  static constexpr int32_t kJingNow = 0x00, kJingTop = 0x04, kQiNow = 0x08, kQiTop = 0x0C;
  static constexpr int32_t kShenNow = 0x10, kShenTop = 0x14;
  static constexpr int32_t kBonus = 0x44, kFlags = 0x22A, kRounds = 0x27C;

  FakeBattleGame() {
    fake.Poke32(kGameContext + 0xC, static_cast<int32_t>(kGaugeOwner));
    SetInBattle(true);
    SetParty({0, 1, 2, 3, 4});
  }

  static uint32_t Record(int slot) { return kRecords + static_cast<uint32_t>(slot) * kStride; }
  static uint32_t At(int slot, int32_t field) {
    return Record(slot) + static_cast<uint32_t>(field);
  }
  static uint32_t Flag(int slot, int status) { return At(slot, kFlags + status); }
  static uint32_t Rounds(int slot, int status) { return At(slot, kRounds + 2 * status); }
  static uint32_t BonusAt(int slot, int bonus) { return At(slot, kBonus + 4 * bonus); }
  static uint32_t ActionGauge(int slot) { return kGauges + 0x28 * static_cast<uint32_t>(slot); }
  static uint32_t SpellGauge(int slot) { return ActionGauge(slot) + 4; }

  int16_t Peek16(uint32_t address) const {
    const std::string bytes = fake.PeekBytes(address, 2);
    int16_t value;
    std::memcpy(&value, bytes.data(), 2);
    return value;
  }
  void Poke16(uint32_t address, int16_t value) {
    fake.PokeBytes(address, std::string(reinterpret_cast<const char*>(&value), 2));
  }
  void SetStatus(int slot, int status, uint8_t flag, int16_t rounds) {
    fake.Poke8(Flag(slot, status), flag);
    Poke16(Rounds(slot, status), rounds);
  }
  // A combatant with the three vitals given as (current, maximum).
  void SetVitals(int slot, int32_t jing, int32_t jingTop, int32_t qi = 0, int32_t qiTop = 0,
                 int32_t shen = 0, int32_t shenTop = 0) {
    const int32_t values[] = {jing, jingTop, qi, qiTop, shen, shenTop};
    for (int i = 0; i < 6; ++i) fake.Poke32(At(slot, 4 * i), values[i]);
  }
};
