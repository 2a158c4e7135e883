// Cost of the record pages' reads against the simulated game as a separate process, through the
// platform's memory access: "读取物品名称" (the 408 item names read and the list refilled), the
// skill and combo name reads, and the load of one record into every control of its page.
#include <benchmark/benchmark.h>

#include <QListWidget>
#include <memory>

#include "attached_game.h"
#include "pages/items/item_params_page.h"
#include "pages/skills/combo_params_page.h"
#include "pages/skills/skill_params_page.h"

namespace {

using bench_support::AttachedGame;

AttachedGame& Game() {
  static AttachedGame game;
  return game;
}

// The button's whole action: one block read, 408 GBK names converted, the list refilled.
void BM_ReloadItemNames(benchmark::State& state) {
  const RecordPage page = MakeRecordPage(ItemParamsDescriptor(), Game().context(), Game().catalogs);
  for (auto _ : state) page.list->readNames();
  if (page.list->list()->count() != kItemRecordCount) state.SkipWithError("names missing");
}
BENCHMARK(BM_ReloadItemNames)->Unit(benchmark::kMillisecond);

// The rules part alone: the block read and the split into names.
void BM_ReadItemNamesOnly(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(ReadItemNames(Game().memory, Game().game));
}
BENCHMARK(BM_ReadItemNamesOnly)->Unit(benchmark::kMicrosecond);

void BM_ReadItemRecord(benchmark::State& state) {
  const RecordPage page = MakeRecordPage(ItemParamsDescriptor(), Game().context(), Game().catalogs);
  int row = 0;
  for (auto _ : state) {
    page.list->loadRecord(row);
    row = (row + 37) % kItemRecordCount;
  }
}
BENCHMARK(BM_ReadItemRecord)->Unit(benchmark::kMicrosecond);

void BM_ReadSkillNames(benchmark::State& state) {
  const RecordPage page =
      MakeRecordPage(SkillParamsDescriptor(), Game().context(), Game().catalogs);
  for (auto _ : state) page.list->readNames();
}
BENCHMARK(BM_ReadSkillNames)->Unit(benchmark::kMillisecond);

void BM_LoadSkillRecord(benchmark::State& state) {
  const RecordPage page =
      MakeRecordPage(SkillParamsDescriptor(), Game().context(), Game().catalogs);
  int row = 0;
  for (auto _ : state) {
    page.list->loadRecord(row);
    row = (row + 17) % kSkillRecordCount;
  }
}
BENCHMARK(BM_LoadSkillRecord)->Unit(benchmark::kMicrosecond);

void BM_LoadComboRecordAndNames(benchmark::State& state) {
  const RecordPage page =
      MakeRecordPage(ComboParamsDescriptor(), Game().context(), Game().catalogs);
  int row = 0;
  for (auto _ : state) {
    page.list->loadRecord(row);
    page.list->readNames();
    row = (row + 3) % kComboRecordCount;
  }
}
BENCHMARK(BM_LoadComboRecordAndNames)->Unit(benchmark::kMicrosecond);

}  // namespace
