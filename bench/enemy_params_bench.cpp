// Cost of the enemy page's reads against the simulated game as a separate process, through the
// platform's memory access: "读取敌人名称" (162 names in one block read, the list refilled),
// loading one record into the page (one block read, about forty controls shown), and
// "读取数据" of the movement constants (24 float reads).
#include <benchmark/benchmark.h>

#include <QListWidget>
#include <memory>

#include "attached_game.h"
#include "pages/battle/enemy_params_page.h"
#include "pages/battle/enemy_params_rules.h"
#include "pages/battle/role_constants_group.h"

namespace {

using bench_support::AttachedGame;

AttachedGame& Game() {
  static AttachedGame game;
  return game;
}

void BM_ReadEnemyNamesRule(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(ReadEnemyNames(Game().memory, Game().game));
}
BENCHMARK(BM_ReadEnemyNamesRule)->Unit(benchmark::kMicrosecond);

void BM_ReadEnemyNamesButton(benchmark::State& state) {
  const RecordPage page =
      MakeRecordPage(EnemyParamsDescriptor(), Game().context(), Game().catalogs);
  for (auto _ : state) page.list->readNames();
}
BENCHMARK(BM_ReadEnemyNamesButton)->Unit(benchmark::kMicrosecond);

void BM_LoadEnemyRecord(benchmark::State& state) {
  const RecordPage page =
      MakeRecordPage(EnemyParamsDescriptor(), Game().context(), Game().catalogs);
  int row = 5;
  for (auto _ : state) {
    page.list->list()->setCurrentRow(row);  // a change of row loads
    row = row == 5 ? 100 : 5;
  }
}
BENCHMARK(BM_LoadEnemyRecord)->Unit(benchmark::kMicrosecond);

void BM_ReadRoleConstants(benchmark::State& state) {
  RoleConstantsGroup group(Game().context());
  for (auto _ : state) group.readConstants();
}
BENCHMARK(BM_ReadRoleConstants)->Unit(benchmark::kMicrosecond);

}  // namespace
