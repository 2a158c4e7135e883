// The write journal as start-up assembles it, on fakes: the thirteenth page, the file kept per
// game process, and an editor started again for the same game picking the file up.
#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <filesystem>
#include <memory>
#include <fstream>

#include "app/editor.h"
#include "fake_game_memory.h"
#include "fake_keyboard.h"
#include "fake_window_list.h"
#include "recording_prompt_sounds.h"
#include "shell/journal_group.h"

namespace {

constexpr int32_t kGamePid = 4242;
constexpr int64_t kGameWindow = 77;
constexpr uint32_t kPlace = 0xC04618 + 0x154;

class SilentMessages final : public MessagePresenter {
 public:
  void Show(const QString&, const QString&) override {}
  bool Ask(const QString&, const QString&) override { return true; }
};

// One editor run over a game whose memory is `game` (one fake per run: each editor owns its
// backends; the fakes report the same process start time, so they are the same game process).
struct EditorRun {
  explicit EditorRun(const QString& folder) {
    auto memory = std::make_unique<FakeGameMemory>();
    memory->Map(0x583000, 0x1000);
    memory->PokeBytes(0x583754, std::string("V1.04\0", 6));
    memory->Map(0xC04000, 0x1000);
    memory->Poke32(kPlace, 120);
    game = memory.get();
    auto windows = std::make_unique<FakeWindowList>();
    windows->AddGameWindow(kGameWindow, kGamePid);
    EditorBackends backends{std::move(memory),
                            std::move(windows),
                            std::make_unique<FakeKeyboard>(),
                            std::make_unique<RecordingPromptSounds>(),
                            std::make_unique<SilentMessages>(),
                            nullptr,
                            folder.toStdString()};
    editor = std::make_unique<Editor>(std::move(backends));
    editor->window().watchGame();
  }
  FakeGameMemory* game = nullptr;
  std::unique_ptr<Editor> editor;
};

TEST(EditorJournalTest, TheJournalIsTheThirteenthPage) {
  QTemporaryDir folder;
  EditorRun run(folder.path());
  QTabWidget* tabs = run.editor->window().tabs();
  ASSERT_EQ(tabs->count(), 13);
  EXPECT_EQ(tabs->tabText(12), QStringLiteral("修改记录"));
  EXPECT_TRUE(tabs->widget(12)->isAncestorOf(run.editor->journalPage()));
}

TEST(EditorJournalTest, AnEditorStartedAgainForTheSameGameRestoresTheEarlierChanges) {
  QTemporaryDir folder;
  auto first = std::make_unique<EditorRun>(folder.path());
  {
    OriginScope scope({OriginKind::Control, "人物属性", "精", 0});
    const int32_t value = 999;
    first->editor->journal().Write(kGamePid, kPlace, &value, 4);
  }
  first->editor->journal().WaitForFile();
  // The file holds the change as soon as the action ended, as one killed would have left it.
  first.reset();
  EditorRun second(folder.path());
  second.game->Poke32(kPlace, 999);
  // The file is read in the background as the game is attached.
  second.editor->journal().WaitForFile();
  JournalGroup* page = second.editor->journalPage();
  page->refresh();
  ASSERT_EQ(page->table()->rowCount(), 1);
  EXPECT_EQ(page->table()->item(0, 2)->text(), QStringLiteral("精"));
  page->button(QStringLiteral("全部恢复"))->click();
  EXPECT_EQ(second.game->Peek32(kPlace), 120);
}

TEST(EditorJournalTest, ADamagedFileIsReadUpToItsDamageAndTheStatusBarSaysSo) {
  QTemporaryDir folder;
  const std::filesystem::path file =
      std::filesystem::path(folder.path().toStdString()) / journal_file::FileName({kGamePid, 1});
  {
    std::ofstream out(file, std::ios::binary);
    out << journal_file::Header({kGamePid, 1}) << "torn";
  }
  EditorRun run(folder.path());
  // The file is read in the background; the next look for the game shows what came of it.
  run.editor->journal().WaitForFile();
  run.editor->window().watchGame();
  EXPECT_FALSE(run.editor->window().statusBar()->currentMessage().isEmpty());
  EXPECT_TRUE(run.editor->journal().entries().empty());
  EXPECT_EQ(run.editor->window().statusLabel()->text(), kStatusAttached);
}

}  // namespace
