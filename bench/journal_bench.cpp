// What the write journal costs, against the simulated game as a separate process:
// "全部物品＝99" on an empty inventory through the button, without and with the journal (its file
// in a temporary folder), beside the bare floor of as many 4-byte calls as the walk makes without
// it; one period of every battle lock with the journal; and the journal's memory after 10^6
// writes (memory in this process: what grows is the journal alone), once as lock ticks and once as
// typed writes to as many different places, reported as the growth of the resident set, and for the
// latter what "全部恢复" then takes.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <QCheckBox>
#include <QCoreApplication>
#include <QTableWidget>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>

#include "attached_game.h"
#include "link/write_journal.h"
#include "pages/battle/battle_group.h"
#include "pages/battle/battle_lock_beat.h"
#include "pages/items/inventory_group.h"
#include "pages/items/quantity_group.h"
#include "shell/journal_group.h"
#include "shell/message_presenter.h"
#include "shell/lock_switch.h"

namespace {

using bench_support::AttachedGame;

// The platform's memory access, counting the calls that cross into the other process.
class CountingMemory final : public MemoryBackend {
 public:
  explicit CountingMemory(MemoryBackend& real) : real_(real) {}
  bool Read(int32_t pid, uint32_t address, void* out, size_t size) override {
    ++calls;
    return real_.Read(pid, address, out, size);
  }
  bool Write(int32_t pid, uint32_t address, const void* data, size_t size) override {
    ++calls;
    return real_.Write(pid, address, data, size);
  }
  std::optional<MemoryRegion> RegionOf(int32_t pid, uint32_t address) override {
    return real_.RegionOf(pid, address);
  }
  std::optional<uint64_t> ProcessStartTime(int32_t pid) override {
    return real_.ProcessStartTime(pid);
  }
  int64_t calls = 0;

 private:
  MemoryBackend& real_;
};

std::string TempFolder() {
  std::string pattern = (std::filesystem::temp_directory_path() / "journal-bench-XXXXXX").string();
  return mkdtemp(pattern.data());
}

void AllItems(benchmark::State& state, bool journaled) {
  AttachedGame g;
  CountingMemory counting(*g.backend);
  ProcessMemory memory(counting);
  WriteJournal journal(counting);
  const std::string folder = TempFolder();
  if (journaled) {
    journal.SetFolder(folder);
    memory.setJournal(&journal);
  }
  EditorContext context{memory, g.game, g.quiet, g.quiet};
  QuantityGroup quantities(context, new QTableWidget(0, 3));
  InventoryGroup inventory(context, g.catalogs, quantities.grid());
  quantities.setArrays(&inventory.arrays());
  int64_t calls = 0;
  for (auto _ : state) {
    state.PauseTiming();
    // The game holds nothing, its inventory already in the takeover area.
    ProcessMemory bare(*g.backend);
    bare.WriteInt32(g.game.gamePid, g.game.table.inventoryVector,
                    static_cast<int32_t>(g.game.table.inventoryArea));
    bare.WriteInt32(g.game.gamePid, g.game.table.inventoryVector + 4,
                    static_cast<int32_t>(g.game.table.inventoryArea));
    const int64_t before = counting.calls;
    state.ResumeTiming();
    {
      OriginScope click({OriginKind::Control, "物品剧情", "全部物品＝", 0});
      quantities.setAllItems();
    }
    calls = counting.calls - before;
  }
  state.counters["calls"] = static_cast<double>(calls);
  std::error_code error;
  std::filesystem::remove_all(folder, error);
}

void BM_AllItemsEmptyWithoutJournal(benchmark::State& state) {
  AllItems(state, false);
}
BENCHMARK(BM_AllItemsEmptyWithoutJournal)->Unit(benchmark::kMillisecond);

void BM_AllItemsEmptyWithJournal(benchmark::State& state) {
  AllItems(state, true);
}
BENCHMARK(BM_AllItemsEmptyWithJournal)->Unit(benchmark::kMillisecond);

// The floor: as many 4-byte reads of the other process as the argument says (the calls the walk
// makes without the journal, as the first benchmark counts them).
void BM_Bare4ByteCalls(benchmark::State& state) {
  static AttachedGame g;
  int32_t sink = 0;
  for (auto _ : state) {
    for (int64_t i = 0; i < state.range(0); ++i) {
      sink += g.memory.ReadInt32(g.game.gamePid, g.game.table.inventoryVector);
    }
  }
  benchmark::DoNotOptimize(sink);
}
BENCHMARK(BM_Bare4ByteCalls)->Arg(1229)->Unit(benchmark::kMillisecond);

void LockPeriod(benchmark::State& state, bool journaled) {
  AttachedGame g({"mode 6"});
  WriteJournal journal(*g.backend);
  const std::string folder = TempFolder();
  if (journaled) {
    journal.SetFolder(folder);
    g.memory.setJournal(&journal);
  }
  BattleGroup group(g.context());
  group.refreshHooks().miniGames = [](const MiniGameReading&) {};
  for (auto* check : group.findChildren<QCheckBox*>()) {
    if (auto* lock = check->findChild<LockSwitch*>(); lock && check->isEnabled()) lock->toggle();
  }
  QCoreApplication::processEvents();
  group.lockBeat().beat().fire();  // the first period makes the entries
  for (auto _ : state) group.lockBeat().beat().fire();
  state.counters["entries"] = static_cast<double>(journal.entries().size());
  std::error_code error;
  std::filesystem::remove_all(folder, error);
}

void BM_LockPeriodAllBattleLocksWithoutJournal(benchmark::State& state) {
  LockPeriod(state, false);
}
BENCHMARK(BM_LockPeriodAllBattleLocksWithoutJournal)->Unit(benchmark::kMicrosecond);

void BM_LockPeriodAllBattleLocksWithJournal(benchmark::State& state) {
  LockPeriod(state, true);
}
BENCHMARK(BM_LockPeriodAllBattleLocksWithJournal)->Unit(benchmark::kMicrosecond);

long ResidentKilobytes() {
  std::ifstream statm("/proc/self/statm");
  long size = 0, resident = 0;
  statm >> size >> resident;
  return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

// Game memory kept flat in this process; unlike the tests' fake it keeps no log of the writes, so
// what grows below is the journal alone.
class FlatMemory final : public MemoryBackend {
 public:
  FlatMemory(uint32_t base, size_t size) : base_(base), bytes_(size, '\0') {}
  bool Read(int32_t, uint32_t address, void* out, size_t size) override {
    if (!Inside(address, size)) return false;
    std::memcpy(out, bytes_.data() + (address - base_), size);
    return true;
  }
  bool Write(int32_t, uint32_t address, const void* data, size_t size) override {
    if (!Inside(address, size)) return false;
    std::memcpy(bytes_.data() + (address - base_), data, size);
    return true;
  }
  std::optional<MemoryRegion> RegionOf(int32_t, uint32_t address) override {
    if (!Inside(address, 1)) return std::nullopt;
    return MemoryRegion{base_, bytes_.size()};
  }
  std::optional<uint64_t> ProcessStartTime(int32_t) override { return 1; }
  int32_t At(uint32_t address) const {
    int32_t value;
    std::memcpy(&value, bytes_.data() + (address - base_), 4);
    return value;
  }

 private:
  bool Inside(uint32_t address, size_t size) const {
    return address >= base_ && uint64_t{address} - base_ + size <= bytes_.size();
  }
  uint32_t base_;
  std::string bytes_;
};

// 10^6 writes in one session, with the file in a temporary folder.
void MillionWrites(benchmark::State& state, bool lockTicks) {
  constexpr uint32_t kBase = 0x01000000;
  constexpr int kWrites = 1'000'000;
  for (auto _ : state) {
    FlatMemory game(kBase, 16 << 20);
    WriteJournal journal(game);
    const std::string folder = TempFolder();
    journal.SetFolder(folder);
    ProcessMemory memory(game, &journal);
    const long before = ResidentKilobytes();
    for (int i = 0; i < kWrites; ++i) {
      if (lockTicks) {
        // 48 locks of 5 places each.
        const int lock = i % 48;
        OriginScope tick({OriginKind::Lock, "战斗数据", "锁定", static_cast<uint64_t>(lock + 1)});
        memory.WriteInt32(4242, kBase + static_cast<uint32_t>((lock * 5 + i / 48 % 5) * 4), i);
      } else {
        OriginScope typed({OriginKind::Control, "人物属性", "精", 0});
        memory.WriteInt32(4242, kBase + static_cast<uint32_t>(i) * 8, i);
      }
    }
    state.counters["rss_growth_MB"] = static_cast<double>(ResidentKilobytes() - before) / 1024.0;
    state.counters["entries"] = static_cast<double>(journal.entries().size());
    state.counters["entries_in_file_only"] = static_cast<double>(journal.entriesInFilesOnly());
    journal.WaitForFile();
    std::error_code error;
    const std::filesystem::path file =
        std::filesystem::path(folder) / journal_file::FileName({4242, 1});
    state.counters["file_MB"] =
        static_cast<double>(std::filesystem::file_size(file, error)) / (1 << 20);
    if (!lockTicks) {
      // "全部恢复" over the whole session: what only the file holds is read back a span at a time.
      journal.WaitForFile();
      const auto start = std::chrono::steady_clock::now();
      const RestoreReport report = journal.RestoreAll();
      state.counters["restore_all_s"] =
          std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      state.counters["restored"] = report.restored;
      int wrong = 0;
      for (int i = 0; i < kWrites; ++i) wrong += game.At(kBase + static_cast<uint32_t>(i) * 8) != 0;
      state.counters["not_back_to_original"] = wrong;
      state.counters["rss_growth_after_restore_MB"] =
          static_cast<double>(ResidentKilobytes() - before) / 1024.0;
      // This editor lets go of the file (another editor cannot take it while one holds it).
      journal.SetFolder({});
      // An editor started again picks the file up: it reads it through, holding the newest.
      {
        const auto pickUpStart = std::chrono::steady_clock::now();
        WriteJournal again(game);
        again.SetFolder(folder);
        again.Attach(4242);
        // What the window thread waits for: attaching starts the read on a thread of its own.
        state.counters["attach_s"] =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - pickUpStart).count();
        again.WaitForFile();
        state.counters["pick_up_s"] =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - pickUpStart).count();
        state.counters["picked_up_entries"] = static_cast<double>(again.entries().size());
      }
    }
    std::filesystem::remove_all(folder, error);
  }
}

void BM_MillionLockTicks(benchmark::State& state) {
  MillionWrites(state, true);
}
BENCHMARK(BM_MillionLockTicks)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_MillionTypedWritesToDifferentPlaces(benchmark::State& state) {
  MillionWrites(state, false);
}
BENCHMARK(BM_MillionTypedWritesToDifferentPlaces)->Unit(benchmark::kMillisecond)->Iterations(1);

// One typed write into a member's box against the simulated game, each its own action: the
// journal reads the place first and keeps the entry (a retyped box joins it).
void TypedWrite(benchmark::State& state, bool journaled) {
  AttachedGame g;
  WriteJournal journal(*g.backend);
  const std::string folder = TempFolder();
  ProcessMemory memory(*g.backend);
  if (journaled) {
    journal.SetFolder(folder);
    memory.setJournal(&journal);
  }
  const uint32_t spirit = g.game.table.memberRecords + 0x154;
  int32_t value = 0;
  for (auto _ : state) {
    OriginScope typed({OriginKind::Control, "人物属性", "精", 0});
    memory.WriteInt32(g.game.gamePid, spirit, ++value % 1000);
  }
  std::error_code error;
  std::filesystem::remove_all(folder, error);
}

void BM_TypedWriteWithoutJournal(benchmark::State& state) {
  TypedWrite(state, false);
}
BENCHMARK(BM_TypedWriteWithoutJournal)->Unit(benchmark::kMicrosecond);

void BM_TypedWriteWithJournal(benchmark::State& state) {
  TypedWrite(state, true);
}
BENCHMARK(BM_TypedWriteWithJournal)->Unit(benchmark::kMicrosecond);

// "全部恢复" of 10^4 typed places, with and without the places of 48 running locks known (each
// restored place is matched against the lock places).
void RestoreAllTenThousand(benchmark::State& state, bool locks) {
  constexpr uint32_t kBase = 0x01000000;
  constexpr int kPlaces = 10'000;
  for (auto _ : state) {
    state.PauseTiming();
    FlatMemory game(kBase, 1 << 20);
    WriteJournal journal(game);
    journal.Attach(4242);
    journal.stopLock = [](uint64_t) { return std::string(); };
    ProcessMemory memory(game, &journal);
    if (locks) {
      for (int lock = 0; lock < 48; ++lock) {
        OriginScope tick({OriginKind::Lock, "战斗数据", "锁定", static_cast<uint64_t>(lock + 1)});
        for (uint32_t place = 0; place < 5; ++place) {
          memory.WriteInt32(4242, kBase + 0x80000 + static_cast<uint32_t>(lock) * 64 + place * 4, 1);
        }
      }
    }
    for (int i = 0; i < kPlaces; ++i) {
      OriginScope typed({OriginKind::Control, "人物属性", "精", 0});
      memory.WriteInt32(4242, kBase + static_cast<uint32_t>(i) * 8, i + 1);
    }
    state.ResumeTiming();
    benchmark::DoNotOptimize(journal.RestoreAll());
  }
}

void BM_RestoreAllTenThousandPlaces(benchmark::State& state) {
  RestoreAllTenThousand(state, false);
}
BENCHMARK(BM_RestoreAllTenThousandPlaces)->Unit(benchmark::kMillisecond);

void BM_RestoreAllTenThousandPlacesWith48Locks(benchmark::State& state) {
  RestoreAllTenThousand(state, true);
}
BENCHMARK(BM_RestoreAllTenThousandPlacesWith48Locks)->Unit(benchmark::kMillisecond);

class Quiet final : public MessagePresenter {
 public:
  void Show(const QString&, const QString&) override {}
};

// One period of every battle lock while the page "修改记录" is shown with its newest 2,000 rows,
// against the same period with the page hidden.
void LockPeriodPage(benchmark::State& state, bool shown) {
  AttachedGame g({"mode 6"});
  WriteJournal journal(*g.backend);
  g.memory.setJournal(&journal);
  journal.Attach(g.game.gamePid);
  {
    ProcessMemory typing(*g.backend, &journal);
    const uint32_t spirit = g.game.table.memberRecords + 0x154;
    for (int i = 0; i < 2'000; ++i) {
      OriginScope typed({OriginKind::Control, "人物属性", std::to_string(i), 0});
      typing.WriteInt32(g.game.gamePid, spirit, i);
    }
  }
  Quiet quiet;
  JournalGroup page(journal, quiet);
  if (shown) page.show();
  BattleGroup group(g.context());
  group.refreshHooks().miniGames = [](const MiniGameReading&) {};
  for (auto* check : group.findChildren<QCheckBox*>()) {
    if (auto* lock = check->findChild<LockSwitch*>(); lock && check->isEnabled()) lock->toggle();
  }
  QCoreApplication::processEvents();
  group.lockBeat().beat().fire();
  QCoreApplication::processEvents();
  for (auto _ : state) {
    group.lockBeat().beat().fire();
    QCoreApplication::processEvents();  // what the page does for the tick
  }
  state.counters["rows"] = page.findChild<QTableWidget*>()->rowCount();
}

void BM_LockPeriodJournalPageHidden(benchmark::State& state) {
  LockPeriodPage(state, false);
}
BENCHMARK(BM_LockPeriodJournalPageHidden)->Unit(benchmark::kMicrosecond);

void BM_LockPeriodJournalPageShown(benchmark::State& state) {
  LockPeriodPage(state, true);
}
BENCHMARK(BM_LockPeriodJournalPageShown)->Unit(benchmark::kMicrosecond);

}  // namespace
