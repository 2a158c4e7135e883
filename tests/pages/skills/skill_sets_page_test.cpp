/*
 * Drives the skills page inside a real MainWindow, with fakes in place of the game's memory, the
 * window list and the keys. Each test starts with InstallSkillsEquipmentGroups, whose result gives
 * it the three groups that the later calls work on. Data is checked in both directions: values
 * poked into the fake must appear in the widgets after a visit to tab 2, and screen clicks sent
 * through hotkeys must arrive as bytes in the fake.
 */
#include "pages/skills/skill_sets_page.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QPushButton>
#include <QTabWidget>

#include "fake_key_source.h"
#include "fake_skills_game.h"
#include "fake_window_list.h"
#include "link/hotkeys.h"
#include "link/hotkeys_renewal.h"
#include "pages/character/character_group.h"
#include "pages/skills/magic_sword_group.h"
#include "pages/skills/recipe_group.h"
#include "pages/skills/skill_sets_group.h"
#include "recording_messages.h"
#include "recording_prompt_sounds.h"
#include "shell/catalog_models.h"
#include "shell/main_window.h"
#include "shell/value_box.h"

namespace {

using G = FakeSkillsGame;

// Members are constructed in declaration order and the later ones take the earlier ones, so window
// and context must stay below everything passed to them. gtest builds a new fixture for each test,
// so pokes and tab state do not carry over.
class SkillsPageTest : public testing::Test {
 protected:
  G game;
  FakeWindowList desktop;
  FakeKeySource keys;
  HotkeyTable hotkeys{keys};
  RecordingPromptSounds sounds;
  RecordingMessages messages;
  CatalogModels catalogs;
  MainWindow window{game.game, game.memory, desktop, hotkeys};
  EditorContext context{game.memory, game.game, sounds, messages};
};

TEST_F(SkillsPageTest, TheGroupsTakeTheirPlacesOnPage2) {
  const SkillsEquipmentPage page = InstallSkillsEquipmentGroups(window, context, catalogs);
  const struct {
    const char* title;
    QGroupBox* group;
  } places[] = {{"魔剑技修改", page.sword},
                {"合成物品修改", page.recipes},
                {"人物技能装备修改", page.skills}};
  for (const auto& place : places) {
    EXPECT_EQ(window.group(QString::fromUtf8(place.title)), place.group) << place.title;
    EXPECT_TRUE(window.tabs()->widget(2)->isAncestorOf(place.group)) << place.title;
  }
}

TEST_F(SkillsPageTest, TheFirstVisitLoadsTheSpecialSkillsTheEquipmentAndTheSword) {
  const SkillsEquipmentPage page = InstallSkillsEquipmentGroups(window, context, catalogs);
  const CatalogListModel& skills = *catalogs.skills();
  // Memory holds ids while the selectors show catalog rows, so the id of row 4 is poked and row 4
  // is expected back. Slot 0 in memory appears in selector 1.
  game.fake.Poke32(G::SkillBlock(0), skills.idAt(4));
  game.fake.Poke32(G::EquipmentSlot(0, 0), catalogs.itemsWithNoItem()->idAt(250));
  game.fake.Poke8(G::kFlyingScreen, 1);

  window.tabs()->setCurrentIndex(2);
  EXPECT_EQ(page.skills->skillView(), 0);
  EXPECT_EQ(page.skills->skillSelectors()[1]->currentIndex(), 4);
  EXPECT_EQ(page.skills->equipmentSelectors()[1]->currentIndex(), 250);
  EXPECT_TRUE(page.sword->flyingScreenBox()->isChecked());
  EXPECT_EQ(sounds.played().size(), 1u);

  // Coming back does not load again.
  game.fake.Poke32(G::SkillBlock(0), skills.idAt(6));
  window.tabs()->setCurrentIndex(0);
  window.tabs()->setCurrentIndex(2);
  // Row 6 is already in memory here, so a selector still at 4 shows that this visit left it alone.
  EXPECT_EQ(page.skills->skillSelectors()[1]->currentIndex(), 4);

  // The synthesis view leaves the skill selectors disabled, so the next visit loads "绝技".
  page.skills->loadSkillView(7);
  window.tabs()->setCurrentIndex(0);
  window.tabs()->setCurrentIndex(2);
  EXPECT_EQ(page.skills->skillView(), 0);
  EXPECT_EQ(page.skills->skillSelectors()[1]->currentIndex(), 6);
}

TEST_F(SkillsPageTest, TheCharacterRefreshFillsTheSwordBoxesAndTheHotkeysClickTheScreens) {
  const SkillsEquipmentPage page = InstallSkillsEquipmentGroups(window, context, catalogs);
  CharacterRefreshHooks hooks;
  HookSkillsPageToCharacterRefresh(page, hooks);
  ASSERT_TRUE(hooks.magicSword);
  // Nothing is poked for this part, so the texts can only come from the values handed to the hook.
  hooks.magicSword(MagicSwordValues{1234, 56});
  EXPECT_EQ(page.sword->attackBox()->text(), QStringLiteral("1234"));
  EXPECT_EQ(page.sword->syncBox()->text(), QStringLiteral("56"));

  HotkeyActions actions;
  RegisterSkillsEquipmentHotkeys(page, actions);
  const auto swordScreen = actions.Find("sword.sword_screen");
  const auto flyingScreen = actions.Find("sword.flying_screen");
  ASSERT_TRUE(swordScreen && flyingScreen);
  swordScreen();
  EXPECT_EQ(game.fake.Peek8(G::kSwordScreen), 1);
  EXPECT_TRUE(page.sword->swordScreenBox()->isChecked());
  flyingScreen();
  EXPECT_EQ(game.fake.Peek8(G::kFlyingScreen), 1);
  EXPECT_TRUE(page.sword->flyingScreenBox()->isChecked());
}

}  // namespace
