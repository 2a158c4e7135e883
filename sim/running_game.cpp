/*
 * Carries the simulated game forward in time by rewriting its state in game memory. Tick turns the
 * caller's time into seconds passed and hands them to each part in turn, the battle switch before
 * the battle and the wear, so that those two work with the mode just set. Automatic switches go
 * through SetMode, which restarts the period and lets battle_ follow at once. Fractions of a
 * period or second wait in since_mode_switch_ and since_wear_ for later ticks.
 */
#include "running_game.h"

#include <algorithm>

#include "game_layout.h"
#include "game_memory.h"
#include "misc_state.h"

namespace sim {
namespace {

using layout::Address;

Address MemberRecord(int slot) {
  return layout::kMemberRecords + static_cast<Address>(slot) * layout::kMemberRecordStride;
}

bool InParty(int slot) {
  return Peek<std::uint8_t>(layout::kPartyPresence + static_cast<Address>(slot)) == 1;
}

bool InBattle() {
  return Peek<std::int32_t>(layout::kGameMode) == layout::kModeBattle;
}

// One second of walking costs about 2 % of a vital value, at least one point; the game never
// lets walking take the last point.
void WearDownMember(int slot) {
  const Address record = MemberRecord(slot);
  for (const layout::VitalField& vital : layout::kVitals) {
    const std::int32_t maximum = Peek<std::int32_t>(record + vital.maximum);
    const std::int32_t current = Peek<std::int32_t>(record + vital.current);
    // Without this, the lower bound of 1 below would lift a value of 0 back to 1.
    if (current <= 1) continue;
    // A maximum of 320 loses 6 points; one of 40 divides to 0 and still loses 1.
    const std::int32_t loss = std::max(1, maximum / 50);
    Poke<std::int32_t>(record + vital.current, std::max(1, current - loss));
  }
}

}  // namespace

void RunningGame::SetRunning(bool running, double now) {
  running_ = running;
  last_tick_ = now;
}

void RunningGame::Tick(double now) {
  const double passed = std::max(0.0, now - last_tick_);
  last_tick_ = now;
  // A battle starts and ends with the game mode, also when someone else writes it.
  battle_.FollowGameMode();
  // last_tick_ has already moved on, so time spent stopped is not made up later.
  if (!running_) return;
  AdvanceClock(passed);
  SwitchBattle(passed);
  battle_.FollowGameMode();
  battle_.Advance(passed);
  WearDownParty(passed);
  AdvanceItemEffects(passed);
}

void RunningGame::SetMode(std::int32_t mode) {
  Poke(layout::kGameMode, mode);
  since_mode_switch_ = 0;
  battle_.FollowGameMode();
}

bool RunningGame::ReachLevel100(int slot) {
  if (slot < 0 || slot >= layout::kMemberCount) return false;
  const Address record = MemberRecord(slot);
  // Needs the game context and battle data pointers in place; takes the last 4-byte entry of the
  // level table.
  const Address level_table_end =
      PeekAddress(PeekAddress(layout::kGameContextPointer) + layout::game_context::kBattleData) +
      layout::battle::kLevelTable + 4 * (layout::battle::kLevelCount - 1);
  Poke<std::int32_t>(record + layout::member::kLevel, 100);
  Poke<std::int32_t>(record + layout::member::kExperience, Peek<std::int32_t>(level_table_end));
  return true;
}

void RunningGame::AdvanceClock(double seconds) {
  const float clock = Peek<float>(layout::kGameClock);
  Poke<float>(layout::kGameClock, clock + static_cast<float>(seconds));
}

void RunningGame::SwitchBattle(double seconds) {
  if (battle_period_ <= 0) return;
  since_mode_switch_ += seconds;
  if (since_mode_switch_ < battle_period_) return;
  // SetMode zeroes the timer, so surplus time is dropped: with a period of 5, a tick of 12 seconds
  // switches once.
  SetMode(InBattle() ? layout::kModeMap : layout::kModeBattle);
}

void RunningGame::WearDownParty(double seconds) {
  if (InBattle()) {
    since_wear_ = 0;
    return;
  }
  since_wear_ += seconds;
  // 2.3 seconds cost two rounds and leave 0.3 for the next tick.
  for (; since_wear_ >= 1.0; since_wear_ -= 1.0) {
    for (int s = 0; s < layout::kMemberCount; ++s) {
      if (InParty(s)) WearDownMember(s);
    }
  }
}

}  // namespace sim
