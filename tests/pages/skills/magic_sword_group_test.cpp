/*
 * Runs the sword and recipe groups as live widgets on top of a fake game whose memory the tests
 * fill and inspect. A typical test pokes bytes, makes a gesture on a widget, then compares the
 * widget's state, the bytes in the fake, the recorded writes and the sounds. Both groups share one
 * context, so what either of them writes or plays ends up in the same records. Process id 0 plays
 * the part of having no game attached.
 */
#include "pages/skills/magic_sword_group.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include "fake_skills_game.h"
#include "pages/character/character_rules.h"
#include "pages/skills/recipe_group.h"
#include "recording_messages.h"
#include "recording_prompt_sounds.h"
#include "shell/catalog_models.h"
#include "shell/value_box.h"

namespace {

using G = FakeSkillsGame;
using Sound = RecordingPromptSounds::Sound;

// Qt widgets are members here, so each test gets freshly built groups with nothing loaded.
class SwordAndRecipeGroupsTest : public testing::Test {
 protected:
  void SetUp() override {
    sword.show();
    recipes.show();
    // Only the sword window is waited for, because it alone receives typed keys; the recipe tests
    // work through signals.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&sword));
  }
  // QComboBox emits activated for a user's choice but not for setCurrentIndex, so the helper emits
  // it by hand. The index moves first, so a handler that looks at the selector already finds the
  // new entry.
  static void Choose(QComboBox* selector, int entry) {
    selector->setCurrentIndex(entry);
    emit selector->activated(entry);
  }
  // A click on the box or button itself (a wide check box takes clicks only on its caption).
  static void Click(QAbstractButton* button) { button->click(); }
  // The box array is used from index 1: yin boxes at 1 to 5, yang boxes at 6 to 10. For j = 3 the
  // pair is 4 and 9, 风阴 and 风阳.
  QCheckBox* Yin(int j) const { return sword.formBoxes()[1 + j]; }
  QCheckBox* Yang(int j) const { return sword.formBoxes()[6 + j]; }

  G game;
  RecordingPromptSounds sounds;
  RecordingMessages messages;
  // The context is built from the fake game, the sounds and the messages, and the groups from the
  // context and the catalogs. Members are constructed in declaration order, so this order must
  // stay.
  EditorContext context{game.memory, game.game, sounds, messages};
  CatalogModels catalogs;
  MagicSwordGroup sword{context, catalogs};
  RecipeGroup recipes{context, catalogs};
};

TEST_F(SwordAndRecipeGroupsTest, TheFormBoxesAreInTheirArrayOrder) {
  QStringList captions;
  for (int i = 1; i <= 10; ++i) captions << sword.formBoxes()[i]->text();
  EXPECT_EQ(captions.join(' '),
            QStringLiteral("水阴 火阴 雷阴 风阴 土阴 水阳 火阳 雷阳 风阳 土阳"));
  EXPECT_EQ(sword.skillSelector()->count(), 213);
  // No element is selected until a reload has taken one from the game.
  EXPECT_EQ(sword.elementSelector()->currentIndex(), -1);
}

TEST_F(SwordAndRecipeGroupsTest, AReloadFindsSwordSkillsAmongTheFirst88EntriesAndTheElementOnce) {
  const CatalogListModel& skills = *catalogs.magicSwordSkills();
  game.fake.Poke32(G::kSwordSkill, skills.idAt(7));
  game.fake.Poke8(G::kSwordElement, 2);
  game.fake.Poke8(G::kSwordScreen, 1);
  // With yin first left at 0, this byte ticks the yang box of element 3 and not its yin box.
  game.fake.Poke8(G::YangFirst(3), 1);
  Click(sword.reloadButton());
  EXPECT_EQ(sword.skillSelector()->currentIndex(), 7);
  EXPECT_EQ(sword.elementSelector()->currentIndex(), 2);
  EXPECT_TRUE(sword.swordScreenBox()->isChecked());
  EXPECT_FALSE(sword.flyingScreenBox()->isChecked());
  EXPECT_TRUE(Yang(3)->isChecked());
  EXPECT_FALSE(Yin(3)->isChecked());

  // Id 0 is the none row, entry 212, beyond the entries searched: the selector stays.
  game.fake.Poke32(G::kSwordSkill, 0);
  game.fake.Poke8(G::kSwordElement, 4);
  sword.reload();
  EXPECT_EQ(sword.skillSelector()->currentIndex(), 7);
  EXPECT_EQ(sword.elementSelector()->currentIndex(), 2) << "the element is taken only once";
  EXPECT_TRUE(sounds.played().empty());
  // Pokes are not recorded as writes, so an empty record means that the two reloads themselves
  // changed nothing.
  EXPECT_TRUE(game.fake.writes().empty());
}

TEST_F(SwordAndRecipeGroupsTest, AReloadBeforeAGameIsAttachedTakesNoElement) {
  game.fake.Poke8(G::kSwordElement, 3);
  game.game.gamePid = 0;
  // A reload without a game must not use up the single chance to take the element; the second
  // reload below still has to pick up 3.
  sword.reload();
  EXPECT_EQ(sword.elementSelector()->currentIndex(), -1);
  game.game.gamePid = G::kPid;
  sword.reload();
  EXPECT_EQ(sword.elementSelector()->currentIndex(), 3);
}

TEST_F(SwordAndRecipeGroupsTest, SelectorsAndBoxesWriteTheSword) {
  const CatalogListModel& skills = *catalogs.magicSwordSkills();
  Choose(sword.skillSelector(), 30);
  // The skill is stored as its catalog id, not as the entry number, while the element below is
  // stored as the entry itself.
  EXPECT_EQ(game.fake.Peek32(G::kSwordSkill), skills.idAt(30));
  Choose(sword.elementSelector(), 3);
  EXPECT_EQ(game.fake.Peek8(G::kSwordElement), 3);
  EXPECT_EQ(sounds.played(), (std::vector<Sound>{Sound::On, Sound::On}));
  sword.attackBox()->setFocus();
  QTest::keyClicks(sword.attackBox(), "321");
  EXPECT_EQ(game.fake.Peek32(G::kSwordAttack), 321);
  sword.syncBox()->setFocus();
  // Text that holds no number is written as 0.
  QTest::keyClicks(sword.syncBox(), "x");
  EXPECT_EQ(game.fake.Peek32(G::kSwordSync), 0);
  EXPECT_EQ(sounds.played().size(), 2u) << "the boxes play no sound";

  // The character refresh's values are shown, not written.
  game.fake.ClearWrites();
  // Filling the boxes from code must not go down the path that typing takes, or every refresh
  // would write its values back to the game.
  sword.showAttackAndSync(MagicSwordValues{77, 88});
  EXPECT_EQ(sword.attackBox()->text(), QStringLiteral("77"));
  EXPECT_EQ(sword.syncBox()->text(), QStringLiteral("88"));
  EXPECT_TRUE(game.fake.writes().empty());
}

TEST_F(SwordAndRecipeGroupsTest, FlyingOnFromBothOffTicksThreeBoxes) {
  std::vector<bool> worldMap;
  // The follower is told the new flying state on each switch, first true and then false in this
  // test.
  sword.setFlyingScreenFollower([&](bool on) { worldMap.push_back(on); });
  Click(sword.flyingScreenBox());
  EXPECT_EQ(game.fake.Peek8(G::kFlyingScreen), 1);
  EXPECT_EQ(game.fake.Peek8(G::kSwordScreen), 1);
  EXPECT_TRUE(sword.flyingScreenBox()->isChecked());
  EXPECT_TRUE(sword.swordScreenBox()->isChecked());
  EXPECT_EQ(worldMap, std::vector<bool>{true});
  // Two flags went on, yet the click plays a single sound.
  EXPECT_EQ(sounds.played(), std::vector<Sound>{Sound::On});

  sword.clickFlyingScreen();  // as the hotkey does
  EXPECT_FALSE(sword.flyingScreenBox()->isChecked());
  // Switching flying off leaves the sword screen as it is; the coupling works in one direction.
  EXPECT_TRUE(sword.swordScreenBox()->isChecked());
  EXPECT_EQ(worldMap, (std::vector<bool>{true, false}));
  EXPECT_EQ(sounds.played().back(), Sound::Off);

  sword.clickSwordScreen();
  EXPECT_FALSE(sword.swordScreenBox()->isChecked());
  EXPECT_EQ(game.fake.Peek8(G::kSwordScreen), 0);
  EXPECT_EQ(sounds.played().back(), Sound::Off);
  Click(sword.swordScreenBox());
  EXPECT_TRUE(sword.swordScreenBox()->isChecked());
  EXPECT_EQ(sounds.played().back(), Sound::On);
}

TEST_F(SwordAndRecipeGroupsTest, AFormClickRereadsTheGameBeforeItDecides) {
  // Water: yang first, yin second. The boxes have not been loaded and show nothing.
  game.fake.Poke8(G::YangFirst(0), 1);
  game.fake.Poke8(G::Second(0), 1);
  // The bytes are yin first 0, yang first 1, second 1. Clicking yang sets yin first, so both boxes
  // end up ticked. The next click finds all three at 1 and clears the second flag, which leaves
  // yin alone.
  Click(Yang(0));
  EXPECT_EQ(game.fake.Peek8(G::YinFirst(0)), 1);
  EXPECT_TRUE(Yang(0)->isChecked());
  EXPECT_TRUE(Yin(0)->isChecked());
  Click(Yang(0));
  EXPECT_EQ(game.fake.Peek8(G::Second(0)), 0);
  EXPECT_FALSE(Yang(0)->isChecked());
  // Unlike the screen boxes, form clicks are silent.
  EXPECT_TRUE(sounds.played().empty());
}

TEST_F(SwordAndRecipeGroupsTest, ARecipeIsReadOnActivationAndItsPickersWriteIt) {
  const CatalogListModel& all = *catalogs.itemsWithNoItem();
  for (int f = 0; f < 4; ++f)
    EXPECT_FALSE(recipes.picker(static_cast<RecipeField>(f))->isEnabled());
  EXPECT_EQ(recipes.recipeList()->count(), 8);
  // Product and Material3 end with a no-item row at index 408. Material1 and Material2 lack it, so
  // they hold 408 entries and cannot be emptied.
  EXPECT_EQ(recipes.picker(RecipeField::Product)->count(), 409);
  EXPECT_EQ(recipes.picker(RecipeField::Material1)->count(), 408);
  EXPECT_EQ(recipes.picker(RecipeField::Material2)->count(), 408);
  EXPECT_EQ(recipes.picker(RecipeField::Material3)->count(), 409);

  // A choice before any recipe was read goes nowhere.
  Choose(recipes.picker(RecipeField::Product), 3);
  EXPECT_TRUE(game.fake.writes().empty());

  // A recipe keeps its product id at offset 0 and its three material ids at 0x104, 0x108 and
  // 0x10C.
  const uint32_t recipe = G::Recipe(G::kRecipeTable, 6);
  game.fake.Poke32(recipe, all.idAt(200));
  game.fake.Poke32(recipe + 0x104, all.idAt(120));
  game.fake.Poke32(recipe + 0x108, all.idAt(121));
  game.fake.Poke32(recipe + 0x10C, 0);
  recipes.recipeList()->setCurrentRow(6);
  // Moving the row from code does not emit activated, so the test sends the signal that a user's
  // activation would.
  emit recipes.recipeList()->activated(recipes.recipeList()->currentIndex());
  EXPECT_EQ(recipes.currentRecipe(), recipe);
  EXPECT_EQ(recipes.picker(RecipeField::Product)->currentIndex(), 200);
  EXPECT_EQ(recipes.picker(RecipeField::Material1)->currentIndex(), 120);
  EXPECT_EQ(recipes.picker(RecipeField::Material2)->currentIndex(), 121);
  EXPECT_EQ(recipes.picker(RecipeField::Material3)->currentIndex(), 408) << "the no-item row";
  EXPECT_TRUE(recipes.picker(RecipeField::Product)->isEnabled());
  EXPECT_TRUE(sounds.played().empty());

  // Picking the no-item row stores id 0, the reverse of what the read above did for Material3.
  Choose(recipes.picker(RecipeField::Product), 408);
  EXPECT_EQ(game.fake.Peek32(recipe), 0);
  Choose(recipes.picker(RecipeField::Material2), 5);
  EXPECT_EQ(game.fake.Peek32(recipe + 0x108), all.idAt(5));
  EXPECT_EQ(sounds.played(), (std::vector<Sound>{Sound::On, Sound::On}));

  // The game moved the table: the next activation follows it.
  game.PlaceRecipeTable(G::kRecipeTable + 0x10000);
  recipes.readRecipe(6);
  EXPECT_EQ(recipes.currentRecipe(), G::Recipe(G::kRecipeTable + 0x10000, 6));
  Choose(recipes.picker(RecipeField::Material1), 9);
  EXPECT_EQ(game.fake.Peek32(G::Recipe(G::kRecipeTable + 0x10000, 6) + 0x104), all.idAt(9));
  // The record in the old table still holds its earlier material, so the write went to the new
  // address alone.
  EXPECT_EQ(game.fake.Peek32(recipe + 0x104), all.idAt(120));
}

TEST_F(SwordAndRecipeGroupsTest, ARecipeBehindAPointerThatCannotBeReadIsKeptNowhere) {
  // This read has to succeed first, so that there is an address to lose. If the failed read below
  // kept it, the later choice would write into recipe 6.
  recipes.readRecipe(6);
  ASSERT_TRUE(recipes.currentRecipe().has_value());
  game.fake.Poke32(G::kSynthesisTable, 0x100);  // the owner now lies in no mapped memory
  recipes.readRecipe(2);
  EXPECT_FALSE(recipes.currentRecipe().has_value());
  game.fake.ClearWrites();
  Choose(recipes.picker(RecipeField::Material1), 9);
  EXPECT_TRUE(game.fake.writes().empty());
}

TEST_F(SwordAndRecipeGroupsTest, WithoutTheGameARecipeIsNeitherReadNorWritten) {
  game.game.gamePid = 0;
  const int readsBefore = game.fake.reads();
  recipes.readRecipe(1);
  EXPECT_FALSE(recipes.currentRecipe().has_value());
  EXPECT_FALSE(recipes.picker(RecipeField::Product)->isEnabled());
  // An unchanged read count shows that the group gives up before it touches memory, rather than
  // after a failed read.
  EXPECT_EQ(game.fake.reads(), readsBefore);
}

}  // namespace
