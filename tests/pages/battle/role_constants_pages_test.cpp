/*
 * Checks how the role-constant group is wired into the main window: its place on a tab page, the
 * read that a first visit to that page sets off, and the named hotkey actions. The tests switch
 * tabs and call the actions directly, then look at the boxes and the fake game's memory.
 */
#include "pages/battle/role_constants_pages.h"

#include <gtest/gtest.h>

#include <QTabWidget>

#include "fake_enemy_game.h"
#include "fake_key_source.h"
#include "fake_window_list.h"
#include "link/hotkeys.h"
#include "link/hotkeys_renewal.h"
#include "pages/battle/role_constants_group.h"
#include "recording_messages.h"
#include "recording_prompt_sounds.h"
#include "shell/main_window.h"
#include "shell/value_box.h"

namespace {

using G = FakeEnemyGame;

class RoleConstantsPagesTest : public testing::Test {
 protected:
  void SetUp() override {
    // Constant k holds 2 * k, so a box that was read shows twice its number, as 48 for box 24.
    for (int k = 1; k <= 24; ++k) game.fake.PokeFloat(G::RoleConstant(k), 2.0f * k);
    window.watcherTimer().setPeriod(0);
    window.partyRefresh().setPeriod(0);
  }

  FakeEnemyGame game;
  FakeWindowList desktop;
  FakeKeySource keys;
  HotkeyTable hotkeys{keys};
  RecordingPromptSounds sounds;
  RecordingMessages messages;
  MainWindow window{game.game, game.memory, desktop, hotkeys};
  EditorContext context{game.memory, game.game, sounds, messages};
};

TEST_F(RoleConstantsPagesTest, TheGroupSitsOnPageFourAndItsFirstVisitReadsTheConstants) {
  RoleConstantsGroup* group = InstallRoleConstantsGroup(window, context);
  EXPECT_EQ(window.group(QStringLiteral("NPC和主角的角色常数")), group);
  EXPECT_TRUE(window.tabs()->widget(4)->isAncestorOf(group));

  window.tabs()->setCurrentIndex(1);
  EXPECT_TRUE(group->constantBox(1)->text().isEmpty());
  window.tabs()->setCurrentIndex(4);
  EXPECT_EQ(group->constantBox(1)->text(), "2");
  EXPECT_EQ(group->constantBox(24)->text(), "48");
  EXPECT_TRUE(game.fake.writes().empty());

  // Once the first box holds text, coming back reads nothing.
  game.fake.PokeFloat(G::RoleConstant(24), 5.0f);
  // Leaving for page 0 is needed, since the tab widget signals a change only when the index
  // differs. Box 24 still showing 48 and not 5 proves that no second read took place.
  window.tabs()->setCurrentIndex(0);
  window.tabs()->setCurrentIndex(4);
  EXPECT_EQ(group->constantBox(24)->text(), "48");
  EXPECT_EQ(sounds.played().size(), 1u);
}

TEST_F(RoleConstantsPagesTest, TheMinusAndEqualsHotkeysRunTheSpeedButtons) {
  RoleConstantsGroup* group = InstallRoleConstantsGroup(window, context);
  HotkeyActions actions;
  RegisterRoleConstantsHotkeys(group, actions);
  game.fake.PokeFloat(G::RoleConstant(20), 100.0f);
  game.fake.PokeFloat(G::RoleConstant(21), 150.0f);
  const struct {
    const char* action;
    int constant;
    float after;
  } cases[] = {
      {"roles.walk_up", 20, 130.0f},      {"roles.walk_down", 20, 100.0f},
      {"roles.walk_default", 20, 100.0f}, {"roles.run_up", 21, 180.0f},
      {"roles.run_down", 21, 150.0f},     {"roles.run_default", 21, 200.0f},
  };
  // The cases build on one another, so their order matters. With the step box at its initial 30,
  // walking goes 100, 130, 100 and running goes 150, 180, 150 before the default sets 200.
  for (const auto& c : cases) {
    const HotkeyActions::Action action = actions.Find(c.action);
    ASSERT_TRUE(action) << c.action;
    action();
    EXPECT_EQ(game.fake.PeekFloat(G::RoleConstant(c.constant)), c.after) << c.action;
  }
  // Deleting the group also takes it out of its parent window, and its actions must then no longer
  // be found.
  delete group;
  EXPECT_FALSE(actions.Find("roles.run_up"));
}

}  // namespace
