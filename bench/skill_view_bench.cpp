// Cost of loading a view of the skills group against the simulated game as a separate process,
// through the platform's memory access: "绝技" (six slots found among 159 catalog rows), an
// element view (eight slots among 188 rows with counts and levels), the synthesis view, and the
// equipment. Each load reads what it shows in one block read per table and fills the rows.
#include <benchmark/benchmark.h>

#include <memory>

#include "attached_game.h"
#include "pages/skills/magic_sword_group.h"
#include "pages/skills/skill_sets_group.h"

namespace {

using bench_support::AttachedGame;

AttachedGame& Game() {
  static AttachedGame game;
  return game;
}

void BM_LoadView(benchmark::State& state) {
  SkillSetsGroup group(Game().context(), Game().catalogs);
  const int view = static_cast<int>(state.range(0));
  for (auto _ : state) group.loadSkillView(view);
}
BENCHMARK(BM_LoadView)->Arg(0)->Arg(1)->Arg(7)->Unit(benchmark::kMicrosecond);

// The reading alone, without the widgets.
void BM_ReadSkillView(benchmark::State& state) {
  for (auto _ : state) {
    benchmark::DoNotOptimize(ReadSkillView(Game().memory, Game().game, 0, 0));
  }
}
BENCHMARK(BM_ReadSkillView)->Unit(benchmark::kMicrosecond);

void BM_ReadEquipment(benchmark::State& state) {
  SkillSetsGroup group(Game().context(), Game().catalogs);
  for (auto _ : state) group.readEquipment();
}
BENCHMARK(BM_ReadEquipment)->Unit(benchmark::kMicrosecond);

void BM_ReloadMagicSword(benchmark::State& state) {
  MagicSwordGroup group(Game().context(), Game().catalogs);
  for (auto _ : state) group.reload();
}
BENCHMARK(BM_ReloadMagicSword)->Unit(benchmark::kMicrosecond);

}  // namespace
