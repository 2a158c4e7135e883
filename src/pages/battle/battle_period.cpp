/*
 * Holds one period's view of the battle in the game's memory, reading each part on first use and
 * keeping it for later callers. The constructor finds out whether a battle is on and only then
 * resolves the base addresses, so callers must check inBattle before they ask for records or
 * gauges. If the gauge table cannot be read as one block, single gauges are read from the game
 * each time instead.
 */
#include "pages/battle/battle_period.h"

#include "link/game_watcher.h"
#include "link/process_memory.h"

namespace {

constexpr size_t kWordsPerGaugeEntry = kGaugeEntryStride / 4;

// The enumerator is a byte offset within a slot's entry, hence the division by 4.
size_t GaugeWord(int slot, Gauge which) {
  return static_cast<size_t>(slot) * kWordsPerGaugeEntry + static_cast<uint32_t>(which) / 4;
}

}  // namespace

BattlePeriod::BattlePeriod(const ProcessMemory& memory, const GameLink& game)
    : memory_(memory), pid_(game.gamePid), presenceFlags_(game.table.partyPresenceFlags) {
  inBattle_ = IsInBattle(memory_, pid_);
  if (!inBattle_) return;
  gameContext_ = static_cast<uint32_t>(memory_.ReadInt32(pid_, game.table.gameContextPointer));
  battleData_ =
      static_cast<uint32_t>(memory_.ReadInt32(pid_, gameContext_ + kBattleDataInGameContext));
}

CombatantRecordCopy& BattlePeriod::record(int slot) {
  auto& copy = records_.at(static_cast<size_t>(slot));
  if (!copy) copy.emplace(memory_, pid_, CombatantAddress(battleData_, slot));
  return *copy;
}

bool BattlePeriod::memberPresent(int slot) {
  if (!IsMemberSlot(slot)) return false;
  if (!presence_) {
    presence_.emplace();
    // If the block read fails, the flags are fetched one by one.
    if (!memory_.ReadBlock(pid_, presenceFlags_, presence_->data(), presence_->size())) {
      for (int s = 0; s < kMemberSlotCount; ++s) {
        (*presence_)[s] = memory_.ReadByte(pid_, presenceFlags_ + static_cast<uint32_t>(s));
      }
    }
  }
  return (*presence_)[static_cast<size_t>(slot)] == 1;
}

void BattlePeriod::readGauges() {
  gaugesRead_ = true;
  const auto table =
      static_cast<uint32_t>(memory_.ReadInt32(pid_, gameContext_ + kGaugeTableInGameContext));
  gaugeEntries_ = table + kGaugeEntriesInGaugeTable;
  gaugesWhole_ = memory_.ReadBlock(pid_, gaugeEntries_, gauges_.data(), sizeof gauges_);
}

uint32_t BattlePeriod::gaugeAddress(int slot, Gauge which) const {
  return gaugeEntries_ + static_cast<uint32_t>(slot) * kGaugeEntryStride +
         static_cast<uint32_t>(which);
}

int32_t BattlePeriod::gauge(int slot, Gauge which) {
  if (!gaugesRead_) readGauges();
  if (!gaugesWhole_) return memory_.ReadInt32(pid_, gaugeAddress(slot, which));
  return gauges_.at(GaugeWord(slot, which));
}

void BattlePeriod::writeGauge(int slot, Gauge which, int32_t value) {
  if (!gaugesRead_) readGauges();
  // The copy changes only after a successful write, so later locks do not see a value the game
  // never received.
  if (memory_.WriteInt32(pid_, gaugeAddress(slot, which), value) && gaugesWhole_) {
    gauges_.at(GaugeWord(slot, which)) = value;
  }
}
