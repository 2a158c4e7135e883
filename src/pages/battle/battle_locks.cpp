/*
 * Does one period's work for each battle lock. The functions walk the member or enemy slots
 * through shared helpers, compare what the BattlePeriod holds with what is wanted, and write only
 * where a change is needed. The helpers return at once outside battle, so the functions built on
 * them need no check of their own. A gauge successfully written by one lock is seen with its new
 * value by the locks that tick after it in the same period.
 */
#include "pages/battle/battle_locks.h"

#include "pages/battle/battle_period.h"

namespace {

namespace f = combatant_field;

// A bonus value counts as below the lock value only when it lies clearly below it, so that a
// value the float cannot hold exactly is not rewritten on every tick.
constexpr double kBelowLockValue = -0.0000001;

int32_t CurrentOffset(Vital vital) {
  switch (vital) {
    case Vital::Jing:
      return f::kJing;
    case Vital::Qi:
      return f::kQi;
    case Vital::Shen:
      return f::kShen;
  }
  // Gives a defined offset for a value outside the three cases.
  return f::kJing;
}

int32_t FlagOffset(int status) {
  return f::kStatusFlags + status;
}
// Rounds take two bytes each and flags one: for status 3 the rounds lie 6 bytes after
// kStatusRounds, its flag 3 bytes after kStatusFlags.
int32_t RoundsOffset(int status) {
  return f::kStatusRounds + 2 * status;
}

void SetStatuses(CombatantRecordCopy& record, std::span<const int> statuses, int32_t rounds) {
  for (int status : statuses) {
    // A status that is already on is skipped together with its rounds, so a lock that ticks
    // repeatedly does not keep resetting the rounds left.
    if (record.Byte(FlagOffset(status)) != 0) continue;
    record.WriteByte(FlagOffset(status), 1);
    record.WriteInt16(RoundsOffset(status), rounds);
  }
}

void ClearStatuses(CombatantRecordCopy& record, std::span<const int> statuses) {
  for (int status : statuses) {
    if (record.Byte(FlagOffset(status)) != 1) continue;
    record.WriteByte(FlagOffset(status), 0);
    record.WriteInt16(RoundsOffset(status), 0);
  }
}

// Calls `work` with each present member slot, in increasing order as the targets come.
template <typename Work>
void ForPresentMembers(BattlePeriod& period, std::span<const int> memberSlots, Work work) {
  if (!period.inBattle()) return;
  for (int slot : memberSlots) {
    if (period.memberPresent(slot)) work(slot);
  }
}

template <typename Work>
void ForEnemySlots(BattlePeriod& period, Work work) {
  if (!period.inBattle()) return;
  // Occupancy is not asked here; work meant for living enemies only goes through ForLivingEnemies.
  for (int slot = kFirstEnemySlot; slot < kCombatantSlotCount; ++slot) work(slot);
}

template <typename Work>
void ForLivingEnemies(BattlePeriod& period, Work work) {
  ForEnemySlots(period, [&](int slot) {
    if (period.livingEnemy(slot)) work(slot);
  });
}

}  // namespace

void HoldMemberVital(BattlePeriod& period, Vital vital, std::span<const int> memberSlots) {
  const int32_t current = CurrentOffset(vital);
  ForPresentMembers(period, memberSlots, [&](int slot) {
    CombatantRecordCopy& record = period.record(slot);
    const int32_t maximum = record.Int32(current + f::kMaximumAfterCurrent);
    // The test is for inequality, so a current value above the maximum is brought down to it: 120
    // with a maximum of 100 becomes 100.
    if (record.Int32(current) != maximum) record.WriteInt32(current, maximum);
  });
}

void HoldEnemyVital(BattlePeriod& period, Vital vital, int32_t value) {
  const int32_t current = CurrentOffset(vital);
  ForEnemySlots(period, [&](int slot) {
    CombatantRecordCopy& record = period.record(slot);
    if (record.Int32(current) != value) record.WriteInt32(current, value);
  });
}

void HoldBonusAtLeast(BattlePeriod& period, int bonus, int32_t lockValue,
                      std::span<const int> memberSlots) {
  // An index outside the bonus table would make the offset point at other fields of the record, so
  // nothing is done. Within it, bonus 3 lies 12 bytes after kBonuses.
  if (bonus < 0 || bonus >= kBattleBonusCount) return;
  const int32_t offset = f::kBonuses + 4 * bonus;
  const auto floor = static_cast<float>(lockValue);
  ForPresentMembers(period, memberSlots, [&](int slot) {
    CombatantRecordCopy& record = period.record(slot);
    const float value = record.Float(offset);
    // With a lock value of 20, a bonus of 19.5 gives -0.5 and is raised to 20, while 20 gives 0
    // and 25 gives 5, so both stay.
    if (static_cast<double>(value) - static_cast<double>(floor) < kBelowLockValue) {
      record.WriteFloat(offset, floor);
    }
  });
}

void SetMemberStatuses(BattlePeriod& period, std::span<const int> statuses, int32_t rounds,
                       std::span<const int> memberSlots) {
  ForPresentMembers(period, memberSlots,
                    [&](int slot) { SetStatuses(period.record(slot), statuses, rounds); });
}

void ClearMemberHarm(BattlePeriod& period, std::span<const int> memberSlots) {
  ForPresentMembers(period, memberSlots, [&](int slot) {
    ClearStatuses(period.record(slot), ClearableHarmfulStatuses());
  });
}

void ActAtOnce(BattlePeriod& period, std::span<const int> memberSlots) {
  ForPresentMembers(period, memberSlots, [&](int slot) {
    const int32_t action = period.gauge(slot, Gauge::Action);
    // Zero is left out because an action gauge of 0 marks a spell in preparation, which is
    // CastAtOnce's case; a full gauge needs no write.
    if (action > 0 && action < kFullGauge) period.writeGauge(slot, Gauge::Action, kFullGauge);
  });
}

void CastAtOnce(BattlePeriod& period, std::span<const int> memberSlots) {
  ForPresentMembers(period, memberSlots, [&](int slot) {
    if (period.gauge(slot, Gauge::Action) == 0 && period.gauge(slot, Gauge::Spell) < kFullGauge) {
      period.writeGauge(slot, Gauge::Spell, kFullGauge);
    }
  });
}

void ClearEnemyBenefits(BattlePeriod& period) {
  ForLivingEnemies(period,
                   [&](int slot) { ClearStatuses(period.record(slot), BeneficialStatuses()); });
}

void SetEnemyHarm(BattlePeriod& period, int32_t rounds) {
  ForLivingEnemies(period,
                   [&](int slot) { SetStatuses(period.record(slot), HarmfulStatuses(), rounds); });
}

void HoldEnemyActions(BattlePeriod& period) {
  ForEnemySlots(period, [&](int slot) {
    // The comparison is strict: with the limit at 5000, a gauge of 5000 stays and 5001 goes back
    // to 0.
    if (period.gauge(slot, Gauge::Action) > kEnemyGaugeResetAbove) {
      period.writeGauge(slot, Gauge::Action, 0);
    }
  });
}

void CancelEnemySpells(BattlePeriod& period) {
  ForEnemySlots(period, [&](int slot) {
    if (period.gauge(slot, Gauge::Action) == 0 &&
        period.gauge(slot, Gauge::Spell) > kEnemyGaugeResetAbove) {
      period.writeGauge(slot, Gauge::Spell, 0);
    }
  });
}

void ShowBossJing(BattlePeriod& period) {
  ForEnemySlots(period, [&](int slot) {
    CombatantRecordCopy& record = period.record(slot);
    if (record.Byte(f::kHpBarHidden) == 1) record.WriteByte(f::kHpBarHidden, 0);
  });
}

// The statuses reach living enemies only, while the gauge loop covers every enemy slot. Gauges
// already at one below full or higher are not touched, so none is ever set back.
void AutoDeath(BattlePeriod& period, int32_t rounds) {
  SetEnemyHarm(period, rounds);
  ForEnemySlots(period, [&](int slot) {
    if (period.gauge(slot, Gauge::Action) < kEnemyGaugeBeforeFull) {
      period.writeGauge(slot, Gauge::Action, kEnemyGaugeBeforeFull);
    }
  });
}
