// "全部物品＝99" against the simulated game as a separate process: the walk over the 408 catalog
// items on an empty inventory (408 appends) and on a full one (408 counts set), once as the rules
// alone and once as the button runs it in the group (takeover, listing, grid rows and list
// marks included). Beside them, the bare cost of as many 4-byte memory calls as the walk makes.
#include <benchmark/benchmark.h>

#include <QTableWidget>
#include <memory>

#include "attached_game.h"
#include "link/game_watcher.h"
#include "link/os/platform.h"
#include "link/process_memory.h"
#include "link/prompt_sounds.h"
#include "pages/items/inventory_group.h"
#include "pages/items/quantity_group.h"
#include "pages/items/quantity_rules.h"
#include "shell/catalog_models.h"
#include "shell/message_presenter.h"
#include "sim_process.h"

namespace {

using bench_support::Silent;

// The platform's memory access, counting the calls that cross into the other process.
class CountingMemory final : public MemoryBackend {
 public:
  explicit CountingMemory(std::unique_ptr<MemoryBackend> real) : real_(std::move(real)) {}
  bool Read(int32_t pid, uint32_t address, void* out, size_t size) override {
    ++calls;
    return real_->Read(pid, address, out, size);
  }
  bool Write(int32_t pid, uint32_t address, const void* data, size_t size) override {
    ++calls;
    return real_->Write(pid, address, data, size);
  }
  std::optional<MemoryRegion> RegionOf(int32_t pid, uint32_t address) override {
    return real_->RegionOf(pid, address);
  }
  int64_t calls = 0;

 private:
  std::unique_ptr<MemoryBackend> real_;
};

struct AttachedGame {
  AttachedGame()
      : sim({"--no-window"}, ""),
        backend(std::make_unique<CountingMemory>(CreatePlatformMemory())),
        memory(*backend) {
    game.gamePid = sim.pid();
    ResolveGameAddressTable(game.table, memory, game.gamePid);
  }
  // The game holds nothing, its inventory already in the takeover area.
  void EmptyInventory() {
    memory.WriteInt32(game.gamePid, game.table.inventoryVector,
                      static_cast<int32_t>(game.table.inventoryArea));
    memory.WriteInt32(game.gamePid, game.table.inventoryVector + 4,
                      static_cast<int32_t>(game.table.inventoryArea));
  }
  test_support::SimProcess sim;
  std::unique_ptr<CountingMemory> backend;
  ProcessMemory memory;
  GameLink game;
  Silent quiet;
  CatalogModels catalogs;
};

AttachedGame& Game() {
  static AttachedGame game;
  return game;
}

std::vector<int32_t> CatalogIds() {
  std::vector<int32_t> ids;
  for (int r = 0; r < kListedItemCount; ++r) ids.push_back(Game().catalogs.items()->idAt(r));
  return ids;
}

void RulesWalk(benchmark::State& state, bool empty) {
  AttachedGame& g = Game();
  const std::vector<int32_t> ids = CatalogIds();
  int64_t calls = 0;
  for (auto _ : state) {
    state.PauseTiming();
    if (empty) g.EmptyInventory();
    const int64_t before = g.backend->calls;
    state.ResumeTiming();
    auto copy = TakeArrayOver(g.memory, g.game.gamePid, InventoryArray(g.game.table));
    WalkItemCatalog(g.memory, g.game.gamePid, g.game.table, ids, 99, true, *copy);
    calls = g.backend->calls - before;
  }
  state.counters["calls"] = static_cast<double>(calls);
}

void BM_AllItemsRulesOnEmptyInventory(benchmark::State& state) {
  RulesWalk(state, true);
}
BENCHMARK(BM_AllItemsRulesOnEmptyInventory)->Unit(benchmark::kMillisecond);

void BM_AllItemsRulesOnFullInventory(benchmark::State& state) {
  RulesWalk(state, false);
}
BENCHMARK(BM_AllItemsRulesOnFullInventory)->Unit(benchmark::kMillisecond);

void ButtonWalk(benchmark::State& state, bool empty) {
  AttachedGame& g = Game();
  EditorContext context{g.memory, g.game, g.quiet, g.quiet};
  QuantityGroup quantities(context, new QTableWidget(0, 3));
  InventoryGroup inventory(context, g.catalogs, quantities.grid());
  quantities.setArrays(&inventory.arrays());
  int64_t calls = 0;
  for (auto _ : state) {
    state.PauseTiming();
    if (empty) g.EmptyInventory();
    const int64_t before = g.backend->calls;
    state.ResumeTiming();
    quantities.setAllItems();
    calls = g.backend->calls - before;
  }
  state.counters["calls"] = static_cast<double>(calls);
}

void BM_AllItemsButtonOnEmptyInventory(benchmark::State& state) {
  ButtonWalk(state, true);
}
BENCHMARK(BM_AllItemsButtonOnEmptyInventory)->Unit(benchmark::kMillisecond);

void BM_AllItemsButtonOnFullInventory(benchmark::State& state) {
  ButtonWalk(state, false);
}
BENCHMARK(BM_AllItemsButtonOnFullInventory)->Unit(benchmark::kMillisecond);

// The floor: as many 4-byte reads of the other process as the argument says.
void BM_Bare4ByteCalls(benchmark::State& state) {
  AttachedGame& g = Game();
  int32_t sink = 0;
  for (auto _ : state) {
    for (int64_t i = 0; i < state.range(0); ++i) {
      sink += g.memory.ReadInt32(g.game.gamePid, g.game.table.inventoryVector);
    }
  }
  benchmark::DoNotOptimize(sink);
}
// Calls of the empty walk (408 x pointer pair, entry, end pointer, and the takeover) and of the
// full one (408 x pointer pair, count).
BENCHMARK(BM_Bare4ByteCalls)->Arg(1229)->Arg(821)->Unit(benchmark::kMillisecond);

}  // namespace
