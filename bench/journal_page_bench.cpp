// What a lock's tick costs while the page "修改记录" shows 2,000 entries: the tick is journaled
// and its entry's row changes, the table is not filled again (the event loop runs after each
// tick, so what the tick leaves for later is counted too). Beside it, one refill of that table,
// which is what a change that adds an entry costs.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QTableWidget>

#include "fake_game_memory.h"
#include "link/process_memory.h"
#include "link/write_journal.h"
#include "shell/journal_group.h"
#include "shell/message_presenter.h"

namespace {

constexpr int32_t kGame = 4242;
constexpr uint32_t kBase = 0x00C04000;
constexpr uint32_t kLockPlace = kBase + 0x8000;
const WriteOrigin kLock{OriginKind::Lock, "战斗数据", "生命锁定", 5};

class Silent final : public MessagePresenter {
 public:
  void Show(const QString&, const QString&) override {}
};

// A journal of 2,000 typed changes and one lock entry, shown on the page.
struct ShownPage {
  ShownPage() {
    fake.Map(kBase, 0x10000);
    journal.Attach(kGame);
    for (uint32_t k = 0; k < JournalGroup::kShownRows - 1; ++k) {
      OriginScope scope({OriginKind::Control, "人物属性", "精", 0});
      memory.WriteInt32(kGame, kBase + 4 * k, static_cast<int32_t>(k));
    }
    Tick(1);
    group.resize(800, 600);
    group.show();
    QCoreApplication::processEvents();
  }
  void Tick(int32_t value) {
    OriginScope scope(kLock);
    memory.WriteInt32(kGame, kLockPlace, value);
  }

  FakeGameMemory fake;
  WriteJournal journal{fake};
  ProcessMemory memory{fake, &journal};
  Silent messages;
  JournalGroup group{journal, messages};
};

void BM_LockTickWithThePageShown(benchmark::State& state) {
  ShownPage page;
  int32_t value = 1;
  for (auto _ : state) {
    page.Tick(++value);
    QCoreApplication::processEvents();
  }
  if (page.group.table()->rowCount() != JournalGroup::kShownRows) state.SkipWithError("rows");
}
BENCHMARK(BM_LockTickWithThePageShown)->Unit(benchmark::kMicrosecond);

void BM_RefillOfTheShownPage(benchmark::State& state) {
  ShownPage page;
  for (auto _ : state) {
    page.group.refresh();
    QCoreApplication::processEvents();
  }
}
BENCHMARK(BM_RefillOfTheShownPage)->Unit(benchmark::kMicrosecond);

}  // namespace
