/*
 * Checks the sword and recipe rules as plain functions on fake game memory, without widgets. The
 * readings are compared field by field, while the toggles are checked by their return value, the
 * resulting bytes and often the number of writes. Each toggle decides from the bytes it finds in
 * memory, so the steps inside a test build on one another. The form rules work on three bytes per
 * element: yin first, yang first and a shared second flag.
 */
#include "pages/skills/magic_sword_rules.h"

#include <gtest/gtest.h>

#include "fake_skills_game.h"
#include "pages/skills/recipe_rules.h"

namespace {

using G = FakeSkillsGame;

// Holds nothing but the fake game, since the functions under test take its memory and state as
// arguments.
class MagicSwordRulesTest : public testing::Test {
 protected:
  // Sets all three form bytes of element j, so no byte from an earlier case can influence the next
  // one.
  void SetForm(int j, uint8_t yinFirst, uint8_t yangFirst, uint8_t second) {
    game.fake.Poke8(G::YinFirst(j), yinFirst);
    game.fake.Poke8(G::YangFirst(j), yangFirst);
    game.fake.Poke8(G::Second(j), second);
  }
  G game;
};

TEST_F(MagicSwordRulesTest, TheReadingTakesEachValueFromItsPlace) {
  game.fake.Poke32(G::kSwordSkill, 9005);
  game.fake.Poke8(G::kSwordElement, 3);
  // A byte of 2 has to read as on, which rules out a comparison with exactly 1.
  game.fake.Poke8(G::kSwordScreen, 2);
  game.fake.Poke8(G::kFlyingScreen, 0);
  SetForm(0, 1, 0, 1);  // water: yin first, yang second
  SetForm(1, 0, 1, 0);  // fire: yang only
  SetForm(4, 0, 1, 1);  // earth: yang first, yin second
  const MagicSwordReading r = ReadMagicSword(game.memory, game.game);
  EXPECT_EQ(r.skill, 9005);
  EXPECT_EQ(r.element, 3);
  EXPECT_TRUE(r.swordScreen);
  EXPECT_FALSE(r.flyingScreen);
  EXPECT_TRUE(r.forms[0].yin && r.forms[0].yang);
  EXPECT_TRUE(!r.forms[1].yin && r.forms[1].yang);
  // Element 2 was not set up, and its untouched bytes read as neither form.
  EXPECT_TRUE(!r.forms[2].yin && !r.forms[2].yang);
  EXPECT_TRUE(r.forms[4].yin && r.forms[4].yang);
}

TEST(FormBoxes, TheFormGainedFirstIsTickedAndTheOtherWithTheSecondFlag) {
  // The second flag counts only next to a first flag, so {0, 0, 1} ticks nothing. If both first
  // flags are set, yin wins: {1, 1, 0} ticks yin alone.
  const struct {
    FormBytes bytes;
    bool yin, yang;
  } cases[] = {
      {{0, 0, 0}, false, false}, {{0, 0, 1}, false, false}, {{1, 0, 0}, true, false},
      {{1, 0, 1}, true, true},   {{0, 1, 0}, false, true},  {{0, 1, 1}, true, true},
      {{2, 0, 0}, true, false},  {{1, 1, 0}, true, false},
  };
  for (const auto& c : cases) {
    const FormBoxes boxes = FormBoxesOf(c.bytes);
    EXPECT_EQ(boxes.yin, c.yin) << int{c.bytes.yinFirst} << int{c.bytes.yangFirst}
                                << int{c.bytes.second};
    EXPECT_EQ(boxes.yang, c.yang) << int{c.bytes.yinFirst} << int{c.bytes.yangFirst}
                                  << int{c.bytes.second};
  }
}

// Which byte a click flips, from the element's bytes as the game holds them.
TEST_F(MagicSwordRulesTest, AFormClickFlipsTheByteItsPartnerCallsFor) {
  // If the partner's first flag is set, the click flips the second flag: yang on {1, 0, 0} gives
  // {1, 0, 1}. Otherwise it flips the clicked form's own first flag. The exception is yang on {0,
  // 1, 1}, where yin first is set instead. A first flag of 2 becomes 1, so the box stays ticked.
  const struct {
    const char* what;
    FormBytes before;  // yin first, yang first, second
    bool yang;         // the box clicked
    FormBytes after;
    bool ticked;
  } cases[] = {
      {"yin first alone, click yang: the second form", {1, 0, 0}, true, {1, 0, 1}, true},
      {"nothing, click yang: yang first", {0, 0, 0}, true, {0, 1, 0}, true},
      {"nothing, click yin: yin first", {0, 0, 0}, false, {1, 0, 0}, true},
      {"yang first and second, click yang: yin counts first", {0, 1, 1}, true, {1, 1, 1}, true},
      {"then click yang again: the second form goes", {1, 1, 1}, true, {1, 1, 0}, false},
      {"yin-first byte 2, click yin: written 1, not 0", {2, 0, 0}, false, {1, 0, 0}, true},
      {"yin first and second, click yin: yin-first off", {1, 0, 1}, false, {0, 0, 1}, false},
      {"yang first and second, click yin: the second form goes",
       {0, 1, 1},
       false,
       {0, 1, 0},
       false},
      {"yang alone, click yin: the second form", {0, 1, 0}, false, {0, 1, 1}, true},
      {"yin alone, click yin: yin first off", {1, 0, 0}, false, {0, 0, 0}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    constexpr int kFire = 1;
    SetForm(kFire, c.before.yinFirst, c.before.yangFirst, c.before.second);
    // The next element is filled with 7, a value that no click writes, so a write that lands one
    // element too far shows up.
    SetForm(kFire + 1, 7, 7, 7);
    // The record is emptied for each case, so the size checked below counts this click alone.
    game.fake.ClearWrites();
    EXPECT_EQ(ClickFormBox(game.memory, game.game, kFire, c.yang), c.ticked);
    EXPECT_EQ(game.fake.writes().size(), 1u);
    EXPECT_EQ(game.fake.Peek8(G::YinFirst(kFire)), c.after.yinFirst);
    EXPECT_EQ(game.fake.Peek8(G::YangFirst(kFire)), c.after.yangFirst);
    EXPECT_EQ(game.fake.Peek8(G::Second(kFire)), c.after.second);
    EXPECT_EQ(game.fake.Peek8(G::YinFirst(kFire + 1)), 7);
  }
  // Elements run from 0 to 4; an index on either side of that range returns false.
  EXPECT_FALSE(ClickFormBox(game.memory, game.game, 5, false));
  EXPECT_FALSE(ClickFormBox(game.memory, game.game, -1, true));
}

TEST_F(MagicSwordRulesTest, FlyingOnFromBothOffTurnsTheSwordScreenOnToo) {
  // Both flags start at 0 in a fresh fake, which is the state that triggers the coupling.
  const FlyingSwitch on = ToggleFlyingScreen(game.memory, game.game);
  EXPECT_TRUE(on.on);
  EXPECT_TRUE(on.swordScreenTurnedOn);
  EXPECT_EQ(game.fake.Peek8(G::kFlyingScreen), 1);
  EXPECT_EQ(game.fake.Peek8(G::kSwordScreen), 1);

  const FlyingSwitch off = ToggleFlyingScreen(game.memory, game.game);
  EXPECT_FALSE(off.on);
  EXPECT_FALSE(off.swordScreenTurnedOn);
  EXPECT_EQ(game.fake.Peek8(G::kFlyingScreen), 0);
  EXPECT_EQ(game.fake.Peek8(G::kSwordScreen), 1) << "switching flying off leaves the sword screen";

  // With the sword screen already on, only the flying flag is written.
  game.fake.ClearWrites();
  // Flying is off and the sword screen on at this point, so the result must not report the sword
  // screen as newly switched on.
  EXPECT_FALSE(ToggleFlyingScreen(game.memory, game.game).swordScreenTurnedOn);
  ASSERT_EQ(game.fake.writes().size(), 1u);
  EXPECT_EQ(game.fake.writes()[0].address, G::kFlyingScreen);
}

TEST_F(MagicSwordRulesTest, TheSwordScreenFlagIsInverted) {
  // A flag of 5 counts as on and goes to 0, and the next toggle writes 1, so the old value does
  // not come back. wasOn reports the state before the switch.
  game.fake.Poke8(G::kSwordScreen, 5);
  const ScreenSwitch off = ToggleSwordScreen(game.memory, game.game);
  EXPECT_FALSE(off.on);
  EXPECT_TRUE(off.wasOn);
  EXPECT_EQ(game.fake.Peek8(G::kSwordScreen), 0);
  const ScreenSwitch on = ToggleSwordScreen(game.memory, game.game);
  EXPECT_TRUE(on.on);
  EXPECT_FALSE(on.wasOn);
  EXPECT_EQ(game.fake.Peek8(G::kSwordScreen), 1);
}

TEST_F(MagicSwordRulesTest, TheRecipeIsFoundThroughBothPointersEveryTime) {
  EXPECT_EQ(RecipeAddress(game.memory, game.game, 5), G::Recipe(G::kRecipeTable, 5));
  game.PlaceRecipeTable(G::kRecipeTable + 0x10000);
  EXPECT_EQ(RecipeAddress(game.memory, game.game, 5), G::Recipe(G::kRecipeTable + 0x10000, 5));

  // Reading and writing take the record's address directly, so the old table can still be used
  // here after the pointers have moved on.
  const uint32_t recipe = G::Recipe(G::kRecipeTable, 2);
  game.fake.Poke32(recipe, 7001);
  game.fake.Poke32(recipe + 0x104, 5003);
  game.fake.Poke32(recipe + 0x108, 12004);
  game.fake.Poke32(recipe + 0x10C, 0);
  const auto ids = ReadRecipe(game.memory, G::kPid, recipe);
  // The ids come back in the order product, material 1, 2 and 3, with an empty material as 0.
  EXPECT_EQ(ids, (std::array<int32_t, 4>{7001, 5003, 12004, 0}));
  WriteRecipeField(game.memory, G::kPid, recipe, RecipeField::Material2, 5005);
  EXPECT_EQ(game.fake.Peek32(recipe + 0x108), 5005);
}

TEST_F(MagicSwordRulesTest, ARecipeBehindABrokenPointerHasNoAddress) {
  // The address comes back as an empty optional, so callers must check it before they read or
  // write a recipe.
  game.fake.Poke32(G::kSynthesisTable, 0x100);  // an owner that leads nowhere
  EXPECT_FALSE(RecipeAddress(game.memory, game.game, 0).has_value());
}

}  // namespace
