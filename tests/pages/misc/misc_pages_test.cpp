/*
 * Checks that the misc groups are built into the main window and wired to it, against a fake game
 * whose bytes the tests poke and peek. Both tests install the groups on the fixture's window
 * first, then drive them through the window's refresh or through named hotkey actions. Results are
 * read from the widgets and from the game's memory.
 */
#include "pages/misc/misc_pages.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QTabWidget>

#include "fake_key_source.h"
#include "fake_misc_game.h"
#include "fake_registry.h"
#include "fake_window_list.h"
#include "link/hotkeys.h"
#include "link/hotkeys_renewal.h"
#include "pages/misc/misc_group.h"
#include "pages/misc/registry_group.h"
#include "recording_prompt_sounds.h"
#include "shell/lock_switch.h"
#include "shell/main_window.h"
#include "shell/message_presenter.h"
#include "shell/value_box.h"

namespace {

using G = FakeMiscGame;

class NoMessages final : public MessagePresenter {
 public:
  void Show(const QString&, const QString&) override {}
};

class MiscPagesTest : public testing::Test {
 protected:
  // Members are built in declaration order, and the window and the context take the ones above
  // them, so those must stay declared first.
  FakeMiscGame game;
  FakeWindowList desktop;
  FakeKeySource keys;
  HotkeyTable hotkeys{keys};
  RecordingPromptSounds sounds;
  NoMessages messages;
  FakeRegistry registry;
  MainWindow window{game.game, game.memory, desktop, hotkeys};
  EditorContext context{game.memory, game.game, sounds, messages};
};

TEST_F(MiscPagesTest, TheGroupsSitOnPageFiveAndTheMiscRefreshFillsThem) {
  const MiscPages pages = InstallMiscGroups(window, context, registry);
  EXPECT_EQ(window.group("杂项修改"), pages.misc);
  EXPECT_TRUE(window.tabs()->widget(5)->isAncestorOf(pages.misc));
  EXPECT_TRUE(pages.misc->isAncestorOf(pages.registry));
  EXPECT_EQ(pages.registry->title(), "注册表恢复删除");

  game.fake.Poke32(G::kPawnshop, 1234);
  game.fake.Poke8(G::kLevelLimit1, 99);
  window.miscRefresh().fire();
  EXPECT_EQ(pages.misc->box(MiscBox::Pawnshop)->text(), "1234");
  EXPECT_EQ(pages.misc->box(MiscBox::LevelLimit1)->text(), "99");
  // A refresh only reads: a write here would mean that filling a box sends its value back to the
  // game.
  EXPECT_TRUE(game.fake.writes().empty());
}

// Alt+G and Ctrl+G run the two click actions, exactly as a click does.
TEST_F(MiscPagesTest, TheHotkeyActionsAreTheClickActions) {
  const MiscPages pages = InstallMiscGroups(window, context, registry);
  HotkeyActions actions;
  RegisterMiscHotkeys(pages, actions);
  const HotkeyActions::Action lock = actions.Find("misc.state_time_lock");
  const HotkeyActions::Action skip = actions.Find("misc.skip_dialogue");
  ASSERT_TRUE(lock && skip);

  lock();
  EXPECT_EQ(pages.misc->stateTimeLock().period(), 500);
  EXPECT_TRUE(pages.misc->stateTimeLock().checkBox()->isChecked());
  // The click skips dialogue only from a byte of 1, so it is set here for the action to write 0
  // and tick the box.
  game.fake.Poke8(G::kDialogueOn, 1);
  skip();
  EXPECT_EQ(game.fake.Peek8(G::kDialogueOn), 0);
  EXPECT_TRUE(pages.misc->skipDialogueBox()->isChecked());
  lock();
  EXPECT_EQ(pages.misc->stateTimeLock().period(), 0);
}

}  // namespace
