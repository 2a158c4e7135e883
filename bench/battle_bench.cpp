// Cost of the battle page against the simulated game as a separate process, in a battle, through
// the platform's memory access: one battle refresh, one lock period with every battle lock on,
// and both together, which is what the window thread spends on the page per tick at most. The
// pair "打不还手"/"自动死亡" excludes each other in the window, so the group runs 32 locks at once;
// the period of all 33 lock ticks is measured on the rules as well.
#include <benchmark/benchmark.h>

#include <QCheckBox>
#include <QCoreApplication>
#include <memory>

#include "attached_game.h"
#include "pages/battle/battle_group.h"
#include "pages/battle/battle_lock_beat.h"
#include "pages/battle/battle_locks.h"
#include "pages/battle/battle_period.h"
#include "shell/lock_switch.h"

namespace {

using bench_support::AttachedGame;

// In a battle from the start.
AttachedGame& Game() {
  static AttachedGame game({"mode 6"});
  return game;
}

// The group with every lock it can run at once switched on.
std::unique_ptr<BattleGroup> GroupWithAllLocks() {
  auto group = std::make_unique<BattleGroup>(Game().context());
  group->refreshHooks().miniGames = [](const MiniGameReading&) {};
  for (auto* check : group->findChildren<QCheckBox*>()) {
    if (auto* lock = check->findChild<LockSwitch*>(); lock && check->isEnabled()) lock->toggle();
  }
  QCoreApplication::processEvents();
  return group;
}

void BM_BattleRefresh(benchmark::State& state) {
  BattleGroup group(Game().context());
  group.refreshHooks().miniGames = [](const MiniGameReading&) {};
  for (auto _ : state) group.refresh();
}
BENCHMARK(BM_BattleRefresh)->Unit(benchmark::kMicrosecond);

void BM_LockPeriodOf32Locks(benchmark::State& state) {
  auto group = GroupWithAllLocks();
  for (auto _ : state) group->lockBeat().beat().fire();
}
BENCHMARK(BM_LockPeriodOf32Locks)->Unit(benchmark::kMicrosecond);

void BM_RefreshAndLockPeriod(benchmark::State& state) {
  auto group = GroupWithAllLocks();
  for (auto _ : state) {
    group->refresh();
    group->lockBeat().beat().fire();
  }
}
BENCHMARK(BM_RefreshAndLockPeriod)->Unit(benchmark::kMicrosecond);

// Every one of the 33 lock ticks in one period, both partners of the pair included.
void BM_AllThirtyThreeTicksOnePeriod(benchmark::State& state) {
  AttachedGame& g = Game();
  const std::vector<int> members = MemberTargets(true, 0);
  for (auto _ : state) {
    BattlePeriod p(g.memory, g.game);
    for (Vital v : {Vital::Jing, Vital::Qi, Vital::Shen}) HoldMemberVital(p, v, members);
    for (Vital v : {Vital::Jing, Vital::Qi, Vital::Shen}) HoldEnemyVital(p, v, 0);
    for (int b = 0; b < kBattleBonusCount; ++b) HoldBonusAtLeast(p, b, 100, members);
    for (int s : BeneficialStatuses()) {
      const int one[] = {s};
      SetMemberStatuses(p, one, 10, members);
    }
    SetMemberStatuses(p, BeneficialStatuses(), 10, members);
    ClearMemberHarm(p, members);
    ActAtOnce(p, members);
    CastAtOnce(p, members);
    ClearEnemyBenefits(p);
    SetEnemyHarm(p, 10);
    HoldEnemyActions(p);
    CancelEnemySpells(p);
    ShowBossJing(p);
    AutoDeath(p, 10);
  }
}
BENCHMARK(BM_AllThirtyThreeTicksOnePeriod)->Unit(benchmark::kMicrosecond);

}  // namespace
