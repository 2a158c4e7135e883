#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "pages/battle/battle_rules.h"
#include "pages/battle/combatant_record.h"

struct GameLink;
class ProcessMemory;

// One lock period's view of the battle, shared by every battle lock that ticks in the period:
// the battle test, the battle data and the gauge table are read once, each combatant record and
// the gauge table in one block read when a lock first needs them, the party presence flags once.
// Writes go to the game field by field, in the order the locks make them, and are kept in the
// copies, so a later lock of the same period sees what an earlier one wrote.
class BattlePeriod {
 public:
  BattlePeriod(const ProcessMemory& memory, const GameLink& game);

  // Every lock tick does nothing outside battle.
  bool inBattle() const { return inBattle_; }

  CombatantRecordCopy& record(int slot);
  // Member slot `slot` takes part in the battle (its party presence flag is 1).
  bool memberPresent(int slot);
  // An enemy whose 精 is above 0.
  bool livingEnemy(int slot) { return record(slot).Int32(combatant_field::kJing) > 0; }

  int32_t gauge(int slot, Gauge which);
  void writeGauge(int slot, Gauge which, int32_t value);

 private:
  uint32_t gaugeAddress(int slot, Gauge which) const;
  void readGauges();

  const ProcessMemory& memory_;
  int32_t pid_;
  uint32_t presenceFlags_;
  bool inBattle_ = false;
  uint32_t gameContext_ = 0;
  uint32_t battleData_ = 0;
  std::array<std::optional<CombatantRecordCopy>, kCombatantSlotCount> records_;
  std::optional<std::array<uint8_t, kMemberSlotCount>> presence_;
  // The gauge table: its address and its entries, read whole when first needed.
  bool gaugesRead_ = false;
  bool gaugesWhole_ = false;
  uint32_t gaugeEntries_ = 0;
  std::array<int32_t, kCombatantSlotCount * kGaugeEntryStride / 4> gauges_{};
};
