// The program as start-up assembles it, on fakes: what only shows once the parts meet.
#include "app/editor.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>

#include "fake_game_memory.h"
#include "fake_keyboard.h"
#include "fake_window_list.h"
#include "pages/battle/battle_group.h"
#include "pages/battle/enemy_params_page.h"
#include "pages/battle/player_bonus_group.h"
#include "pages/battle/quick_operations_group.h"
#include "pages/character/character_group.h"
#include "pages/items/inventory_group.h"
#include "recording_prompt_sounds.h"
#include "shell/lock_switch.h"

namespace {

// Builds a complete Editor on fake memory, windows, keyboard, sounds and messages, then drives it
// by hand instead of waiting for timers. The fixture hands the fakes over to the editor but keeps
// raw pointers to them, so a test can change what the editor sees and read what it wrote. A test
// usually calls watchGame() first, puts the game's window in front, and sends key combinations
// through refresh, poll and event processing. Results are read from lock periods, check boxes, the
// widget tree or the fake memory.
constexpr int32_t kGamePid = 4242;
constexpr int64_t kGameWindow = 77;

// Swallows whatever message the editor presents, so a test runs on without anyone to answer a
// dialog.
class SilentMessages final : public MessagePresenter {
 public:
  void Show(const QString&, const QString&) override {}
};

class EditorTest : public testing::Test {
 protected:
  EditorTest() {
    auto memory = std::make_unique<FakeGameMemory>();
    memory->Map(0x583000, 0x1000);
    // The explicit length 6 keeps the terminating zero byte in the string; built from the literal
    // alone it would stop after five characters. The address lies inside the range mapped just
    // above, 0x583000 to 0x583FFF.
    memory->PokeBytes(0x583754, std::string("V1.04\0", 6));
    auto windows = std::make_unique<FakeWindowList>();
    windows->AddGameWindow(kGameWindow, kGamePid);
    auto keyboard = std::make_unique<FakeKeyboard>();
    // The raw pointers must be taken before the moves below, which leave the unique_ptrs null.
    // From then on the fakes belong to the backends, and the fixture only borrows them.
    gameMemory = memory.get();
    desktop = windows.get();
    keys = &keyboard->keys;
    EditorBackends backends{std::move(memory), std::move(windows), std::move(keyboard),
                            std::make_unique<RecordingPromptSounds>(),
                            std::make_unique<SilentMessages>()};
    editor = std::make_unique<Editor>(std::move(backends));
  }
  LockSwitch& jingLock() { return editor->characterPages().character->vitalLock(Vital::Jing); }
  // One character-refresh tick (which renews the hotkeys), then one keyboard poll with
  // `held` down, and the posted actions run.
  void PressWithGameInFront(const std::vector<int>& held) {
    // The foreground window is not set here despite the method's name: the caller sets
    // desktop->foreground first, and the refresh then renews the hotkeys for that state.
    editor->window().characterRefresh().fire();
    keys->Hold(held);
    editor->hotkeys().Poll();
    // A second poll with nothing held lets the keyboard be seen as released, so the next call
    // starts a fresh press even with the same combination.
    keys->Hold({});
    editor->hotkeys().Poll();
    QCoreApplication::processEvents();
  }

  // Borrowed from the objects moved into the editor; they must not be used once the editor is
  // destroyed.
  FakeWindowList* desktop = nullptr;
  FakeGameMemory* gameMemory = nullptr;
  FakeKeySource* keys = nullptr;
  std::unique_ptr<Editor> editor;
};

TEST_F(EditorTest, LosingTheGameLeavesEveryLockAsItWas) {
  editor->window().watchGame();
  jingLock().toggle();
  // With no windows listed, the next watchGame() can no longer find the game, which shows as a
  // gamePid of 0. The lock must still be on afterwards, with both its period and its check box
  // unchanged.
  desktop->windows.clear();
  editor->window().watchGame();
  EXPECT_EQ(editor->game().gamePid, 0);
  EXPECT_EQ(jingLock().period(), 500);
  EXPECT_TRUE(jingLock().checkBox()->isChecked());
}

TEST_F(EditorTest, HotkeysOfTheCharacterPageWorkOnlyWithTheGameInFront) {
  editor->window().watchGame();
  desktop->foreground = kGameWindow;
  PressWithGameInFront({kVkMenu, kVkF1});  // Alt+F1: the 精 lock
  EXPECT_EQ(jingLock().period(), 500);
  EXPECT_TRUE(jingLock().checkBox()->isChecked());

  desktop->foreground = 12345;  // another window in front
  PressWithGameInFront({kVkMenu, kVkF1});
  // The hotkey toggles, so had this second press acted, it would have switched the lock off again.
  // A period still at 500 shows that the press was ignored.
  EXPECT_EQ(jingLock().period(), 500);
}

// Every battle hotkey toggles its lock exactly as a click would, with the game in front.
TEST_F(EditorTest, BattleHotkeysToggleTheirLocks) {
  const BattlePages& pages = editor->battlePages();
  BattleGroup* battle = pages.battle;
  QuickOperationsGroup* quick = battle->quickOperations();
  PlayerBonusGroup* bonus = battle->bonusGroup();
  // Turns a function key's number into its key code, counting from 1: F(1) is kVkF1 and F(4) is
  // kVkF1 + 3.
  const auto F = [](int n) { return kVkF1 + n - 1; };
  const struct {
    std::vector<int> keys;
    LockSwitch* lock;
  } rows[] = {
      {{kVkMenu, F(2)}, &battle->memberLock(Vital::Jing)},
      {{kVkControl, F(2)}, &battle->memberLock(Vital::Qi)},
      {{kVkShift, F(2)}, &battle->memberLock(Vital::Shen)},
      {{kVkMenu, F(3)}, &battle->enemyHold(Vital::Jing)},
      {{kVkControl, F(3)}, &battle->enemyHold(Vital::Qi)},
      {{kVkShift, F(3)}, &battle->enemyHold(Vital::Shen)},
      {{kVkControl, kVkShift, F(4)}, &bonus->bonusLock(0)},
      {{kVkControl, F(4)}, &bonus->bonusLock(1)},
      {{kVkShift, F(4)}, &bonus->bonusLock(2)},
      {{kVkMenu, F(6)}, &bonus->bonusLock(3)},
      {{kVkControl, F(6)}, &bonus->bonusLock(4)},
      {{kVkShift, F(6)}, &bonus->bonusLock(5)},
      {{kVkMenu, F(7)}, &bonus->bonusLock(6)},
      {{kVkControl, F(7)}, &bonus->bonusLock(7)},
      {{kVkShift, F(7)}, &quick->lock(QuickOperation::AttackUp)},
      {{kVkMenu, F(9)}, &quick->lock(QuickOperation::DefenceUp)},
      {{kVkControl, F(9)}, &quick->lock(QuickOperation::LuckUp)},
      {{kVkShift, F(9)}, &quick->lock(QuickOperation::SpeedUp)},
      {{kVkMenu, F(10)}, &quick->lock(QuickOperation::Mirror)},
      {{kVkControl, F(10)}, &quick->lock(QuickOperation::Wall)},
      {{kVkShift, F(10)}, &quick->lock(QuickOperation::Barrier)},
      {{kVkMenu, F(11)}, &quick->lock(QuickOperation::Hide)},
      {{kVkControl, F(11)}, &quick->lock(QuickOperation::AvoidPoison)},
      {{kVkShift, F(11)}, &quick->lock(QuickOperation::AllBeneficial)},
      {{kVkMenu, F(12)}, &quick->lock(QuickOperation::ClearHarmful)},
      {{kVkControl, F(12)}, &quick->lock(QuickOperation::ActAtOnce)},
      {{kVkShift, F(12)}, &quick->lock(QuickOperation::CastAtOnce)},
      {{kVkMenu, '1'}, &quick->lock(QuickOperation::ClearEnemyBenefits)},
      {{kVkControl, '1'}, &quick->lock(QuickOperation::AllEnemyHarm)},
      {{kVkShift, '1'}, &quick->lock(QuickOperation::NoCounterattack)},
      {{kVkMenu, '2'}, &quick->lock(QuickOperation::CancelEnemySpells)},
      {{kVkControl, '2'}, &quick->lock(QuickOperation::ShowBossJing)},
  };
  editor->window().watchGame();
  desktop->foreground = kGameWindow;
  // All rows run on one editor, and nothing switches a lock off between them. Each combination
  // occurs once in the table, so a single press takes its lock from off to on. The state left
  // behind matters to the check after the loop.
  for (const auto& row : rows) {
    PressWithGameInFront(row.keys);
    EXPECT_EQ(row.lock->period(), 500) << row.lock->checkBox()->text().toStdString();
    EXPECT_TRUE(row.lock->checkBox()->isChecked());
  }
  // Shift+2, "自动死亡", is refused while its partner "打不还手" (Shift+1) runs.
  LockSwitch& autoDeath = quick->lock(QuickOperation::AutoDeath);
  // The loop left the Shift+1 lock running, so this press is refused and the period stays 0. The
  // next Shift+1 toggles that partner off, after which the same Shift+2 is accepted.
  PressWithGameInFront({kVkShift, '2'});
  EXPECT_EQ(autoDeath.period(), 0);
  PressWithGameInFront({kVkShift, '1'});
  PressWithGameInFront({kVkShift, '2'});
  EXPECT_EQ(autoDeath.period(), 500);
  EXPECT_TRUE(autoDeath.checkBox()->isChecked());
}

TEST_F(EditorTest, PagesLaidOutOrBuiltAtTheirFirstShowFitTheWindowTheOthersMake) {
  MainWindow& window = editor->window();
  // Measured before any page is switched to, so it covers just what start-up laid out and serves
  // as the upper bound at the end.
  const QSize before = window.minimumSizeHint();
  // Built at start-up, for the hotkeys and refreshes, and laid out when first shown.
  const struct {
    int page;
    const char* group;
  } waiting[] = {
      {1, "物品读取●物品添加"}, {2, "人物技能装备修改"}, {3, "出口●坐标"}, {5, "杂项修改"}};
  for (const auto& page : waiting) {
    SCOPED_TRACE(page.group);
    // isHidden() reports the group's own hidden state, so the check does not need the window on
    // screen, as isVisible() would. The group already has child widgets here; selecting its tab is
    // what unhides it.
    EXPECT_TRUE(window.group(page.group)->isHidden());
    EXPECT_FALSE(window.group(page.group)->findChildren<QWidget*>().isEmpty());
    window.tabs()->setCurrentIndex(page.page);
    EXPECT_FALSE(window.group(page.group)->isHidden());
  }
  const struct {
    int page;
    const char* group;
  } pages[] = {{6, "物品参数修改"}, {7, "技能参数修改"}, {8, "敌人参数修改"}, {9, "合击参数读取"}};
  // Unlike the groups above, these pages have no widgets until their tab is first selected. The
  // pointer is therefore null at this point and must equal the group once the loop has opened page
  // 8.
  EXPECT_EQ(editor->enemyParams().edit, nullptr);
  for (const auto& page : pages) {
    SCOPED_TRACE(page.group);
    EXPECT_TRUE(window.group(page.group)->findChildren<QWidget*>().isEmpty());
    window.tabs()->setCurrentIndex(page.page);
    EXPECT_FALSE(window.group(page.group)->findChildren<QLineEdit*>().isEmpty());
  }
  EXPECT_EQ(window.group("敌人参数修改"), editor->enemyParams().edit);
  // They fit the window the pages laid out from the start need: opening them does not make it
  // grow.
  const QSize after = window.minimumSizeHint();
  EXPECT_LE(after.width(), before.width());
  EXPECT_LE(after.height(), before.height());
}

TEST_F(EditorTest, TheStatusLabelSitsInTheQuickOperationsGroup) {
  // isAncestorOf() accepts any depth of nesting, so the label may sit inside an inner container of
  // the group.
  EXPECT_TRUE(editor->battlePages().battle->quickOperations()->isAncestorOf(
      editor->window().statusLabel()));
  EXPECT_EQ(editor->window().group("战斗数据＝敌我共有"), editor->battlePages().battle);
}

}  // namespace

namespace {

TEST_F(EditorTest, InventoryHotkeysRunTheirButtons) {
  // The register switch, and the inventory pointer pair with its takeover area.
  gameMemory->Map(0xDE5000, 0x1000);
  gameMemory->Map(0x999000, 0x2000);
  gameMemory->Map(0xC05000, 0x1000);
  // The pair holds the start and the end of the used area. The end begins 24 bytes past the start,
  // so the list is not empty, and both addresses fall in the range mapped at 0x999000.
  gameMemory->Poke32(0xC05F34, 0x999B00);
  gameMemory->Poke32(0xC05F38, 0x999B00 + 24);
  editor->window().watchGame();
  desktop->foreground = kGameWindow;

  PressWithGameInFront({kVkShift, '3'});  // "开启"
  EXPECT_EQ(gameMemory->Peek8(0xDE5F93), 1);
  EXPECT_TRUE(editor->inventoryPages().inventory->registerSwitch()->isChecked());

  PressWithGameInFront({kVkMenu, '5'});  // "全删"
  // Deleting everything shows as the end pointer moved back from 0x999B18 to the start, 0x999B00.
  EXPECT_EQ(gameMemory->Peek32(0xC05F38), 0x999B00);
}

}  // namespace
