#pragma once

#include <cstdint>
#include <span>

#include "pages/character/character_rules.h"

class BattlePeriod;

// The ticks of the battle locks, each one period's work over the period's shared view. Every
// tick does nothing outside battle. `memberSlots` are the slots of MemberTargets for the lock's
// all-members switch; a tick skips those whose member is absent. Set and clear follow the game's
// flags strictly: a status is set only where its flag is exactly 0 (flag 1, then the rounds) and
// cleared only where it is exactly 1 (flag 0, then rounds 0); other flag values stay.

// "精", "气", "神" of the members: current raised to the maximum where they differ.
void HoldMemberVital(BattlePeriod& period, Vital vital, std::span<const int> memberSlots);
// The enemy holds: the vital of all six enemy slots, occupied or not, held at `value`.
void HoldEnemyVital(BattlePeriod& period, Vital vital, int32_t value);
// A bonus lock: the members' bonus `bonus` (0..7) raised to `lockValue` where it lies below.
void HoldBonusAtLeast(BattlePeriod& period, int bonus, int32_t lockValue,
                      std::span<const int> memberSlots);
// The members' status switches ("武升" ... "避毒", "所有有利状态").
void SetMemberStatuses(BattlePeriod& period, std::span<const int> statuses, int32_t rounds,
                       std::span<const int> memberSlots);
// "清除有害状态": clears the harmful statuses but "乱" and "狂".
void ClearMemberHarm(BattlePeriod& period, std::span<const int> memberSlots);
// "直接行动": a member whose action gauge is running (above 0, below full) acts at once.
void ActAtOnce(BattlePeriod& period, std::span<const int> memberSlots);
// "法术发动": a member preparing a spell (action gauge 0) releases it at once.
void CastAtOnce(BattlePeriod& period, std::span<const int> memberSlots);
// "清除有利状态": the living enemies lose their beneficial statuses.
void ClearEnemyBenefits(BattlePeriod& period);
// "所有有害状态": the living enemies get every harmful status for `rounds`.
void SetEnemyHarm(BattlePeriod& period, int32_t rounds);
// "打不还手": enemy action gauges above 5000 go back to 0.
void HoldEnemyActions(BattlePeriod& period);
// "法术取消": an enemy preparing a spell with its spell gauge above 5000 starts it again.
void CancelEnemySpells(BattlePeriod& period);
// "显示BOSS精": a hidden enemy 精 bar (flag exactly 1) is shown.
void ShowBossJing(BattlePeriod& period);
// "自动死亡": every harmful status on the living enemies, then every enemy slot's action gauge
// raised to one below full.
void AutoDeath(BattlePeriod& period, int32_t rounds);
