/*
 * Drives the skill sets group, in which one set of eight rows serves eight views of a chosen
 * member, plus six equipment selectors. A view button loads that view's ids, flags, numbers and
 * levels from the fake game, and the row controls then write back to the places of the current
 * view. Changing the member reloads the view and the equipment. The tests check which rows are
 * enabled, which bytes change, and what is shown when a value has no matching entry or cannot be
 * read.
 */
#include "pages/skills/skill_sets_group.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include "fake_skills_game.h"
#include "pages/skills/recipe_rules.h"
#include "recording_messages.h"
#include "recording_prompt_sounds.h"
#include "shell/catalog_models.h"
#include "shell/value_box.h"

namespace {

using G = FakeSkillsGame;
using Sound = RecordingPromptSounds::Sound;

// Skill catalog rows with a meaning of their own.
constexpr int kNoneRow = 187;
// A row that shows this skill cannot have its flag switched on by a click.
constexpr int kForbiddenRow = 134;
// The last of the 409 equipment entries; choosing it empties the slot.
constexpr int kItemNoneRow = 408;

// The rows are addressed from 1 to 8, as in their captions, while the bytes in memory are counted
// from 0. Row r therefore belongs to offset r - 1.
class SkillSetsGroupTest : public testing::Test {
 protected:
  void SetUp() override {
    // Taken after the group is built and before it is shown, so the first test proves that showing
    // the group reads nothing.
    readsAtStart = game.fake.reads();
    group.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&group));
  }

  int32_t SkillId(int row) const { return catalogs.skills()->idAt(row); }
  QCheckBox* Flag(int row) const { return group.flagBoxes()[row]; }
  QComboBox* Skill(int row) const { return group.skillSelectors()[row]; }
  QComboBox* Level(int row) const { return group.levelSelectors()[row]; }
  ValueBox* Number(int row) const { return group.numberBoxes()[row]; }
  // What the user does to choose an entry of a selector.
  static void Choose(QComboBox* selector, int entry) {
    // The index is moved before the signal is sent, since setCurrentIndex does not emit activated
    // by itself.
    selector->setCurrentIndex(entry);
    emit selector->activated(entry);
  }
  static void Type(ValueBox* box, const QString& text) {
    box->setFocus();
    // Without the selection the typed text would be added to what the box already shows.
    box->selectAll();
    QTest::keyClicks(box, text);
  }
  // A click on the box or button itself (a wide check box takes clicks only on its caption).
  static void Click(QAbstractButton* button) { button->click(); }

  G game;
  int readsAtStart = 0;
  RecordingPromptSounds sounds;
  RecordingMessages messages;
  // The context is built on the members above it and the group on the context and catalogs, so the
  // declaration order matters.
  EditorContext context{game.memory, game.game, sounds, messages};
  CatalogModels catalogs;
  SkillSetsGroup group{context, catalogs};
};

TEST_F(SkillSetsGroupTest, BeforeAnyViewTheRowsAreDisabledAndNumberedAndNothingIsRead) {
  EXPECT_TRUE(group.awaitsSkillView());
  for (int row = 1; row <= 8; ++row) {
    EXPECT_FALSE(Flag(row)->isEnabled());
    EXPECT_FALSE(Skill(row)->isEnabled());
    EXPECT_FALSE(Level(row)->isEnabled());
    EXPECT_FALSE(Number(row)->isEnabled());
    EXPECT_EQ(Flag(row)->text(), QStringLiteral("第%1技能").arg(row));
    EXPECT_EQ(Skill(row)->count(), 188);
    EXPECT_EQ(Level(row)->count(), 4);
    EXPECT_EQ(Level(row)->itemText(2), QStringLiteral("第3级"));
  }
  for (int slot = 1; slot <= 6; ++slot) EXPECT_EQ(group.equipmentSelectors()[slot]->count(), 409);
  EXPECT_EQ(group.memberSelector()->count(), 5);
  QStringList buttons;
  for (int v = 0; v < 8; ++v) buttons << group.viewButton(v)->text();
  EXPECT_EQ(buttons.join(' '), QStringLiteral("绝技 水系 火系 雷系 风系 土系 双系 合成"));
  EXPECT_EQ(game.fake.reads(), readsAtStart);
}

TEST_F(SkillSetsGroupTest, TheSpecialViewEnablesSixRowsAndFindsSkillsOnlyAmongTheFirst159) {
  // The special view has six 4-byte ids at the start of the block, and its flags follow at 6 * 4 =
  // 0x18.
  const uint32_t block = G::SkillBlock(0);
  game.fake.Poke32(block + 0, SkillId(5));
  game.fake.Poke32(block + 4, 0);             // none: row 187 lies beyond the rows searched
  game.fake.Poke32(block + 8, SkillId(170));  // a skill beyond row 158
  game.fake.Poke8(block + 0x18, 1);
  // These entries are set beforehand so that a selector left alone can be told from one that was
  // reset.
  Skill(2)->setCurrentIndex(40);
  Skill(3)->setCurrentIndex(41);

  Click(group.viewButton(0));
  EXPECT_EQ(group.skillView(), 0);
  EXPECT_EQ(group.viewLabel()->text(), QStringLiteral("绝"));
  EXPECT_EQ(Skill(1)->currentIndex(), 5);
  EXPECT_EQ(Skill(2)->currentIndex(), 40) << "id 0 keeps the previous entry";
  EXPECT_EQ(Skill(3)->currentIndex(), 41);
  EXPECT_TRUE(Flag(1)->isChecked());
  for (int row = 1; row <= 8; ++row) {
    EXPECT_EQ(Flag(row)->isEnabled(), row <= 6) << row;
    EXPECT_EQ(Skill(row)->isEnabled(), row <= 6) << row;
    EXPECT_FALSE(Level(row)->isEnabled());
    EXPECT_FALSE(Number(row)->isEnabled());
    EXPECT_EQ(Flag(row)->text(), QStringLiteral("绝技第%1技能").arg(row));
  }
  EXPECT_FALSE(group.awaitsSkillView());
  EXPECT_EQ(sounds.played(), std::vector<Sound>{Sound::On});
  EXPECT_TRUE(game.fake.writes().empty());

  // In an element view the same id 0 shows the none row.
  game.fake.Poke32(block + 0x20 + 4, 0);
  Click(group.viewButton(1));
  EXPECT_EQ(Skill(2)->currentIndex(), kNoneRow);
}

TEST_F(SkillSetsGroupTest, AnElementViewShowsCountsLevelsAndCaptionsWithoutWriting) {
  group.memberSelector()->setCurrentIndex(2);
  const uint32_t block = G::SkillBlock(2);
  for (int i = 0; i < 8; ++i) {
    // For view v the ids lie at 0x20 * v, and the flags, numbers and levels at 0xD8, 0x108 and
    // 0x138 plus 8 * v. Fire is view 2, which gives 0x40, 0xE8, 0x118 and 0x148.
    game.fake.Poke32(block + 0x40 + 4 * i, SkillId(i * 10));
    game.fake.Poke8(block + 0xE8 + i, i == 6 ? 1 : 0);
    // Values above 127 make sure that the count is read as an unsigned byte.
    game.fake.Poke8(block + 0x118 + i, static_cast<uint8_t>(200 + i));
    game.fake.Poke8(block + 0x148 + i, static_cast<uint8_t>(i % 4));
  }
  game.fake.ClearWrites();
  Click(group.viewButton(2));
  EXPECT_EQ(group.viewLabel()->text(), QStringLiteral("火"));
  for (int row = 1; row <= 8; ++row) {
    EXPECT_TRUE(Level(row)->isEnabled() && Number(row)->isEnabled() && Skill(row)->isEnabled());
    EXPECT_EQ(Skill(row)->currentIndex(), (row - 1) * 10);
    EXPECT_EQ(Flag(row)->isChecked(), row == 7);
    EXPECT_EQ(Number(row)->text(), QString::number(200 + row - 1));
    EXPECT_EQ(Level(row)->currentIndex(), (row - 1) % 4);
  }
  EXPECT_EQ(Flag(3)->text(), QStringLiteral("火系第3技能"));
  EXPECT_TRUE(game.fake.writes().empty());
}

TEST_F(SkillSetsGroupTest, ChoosingTheNoneEntryWritesZeroAndClearsTheFlag) {
  const uint32_t block = G::SkillBlock(0);
  game.fake.Poke32(block + 0x20 + 8, SkillId(3));
  game.fake.Poke8(block + 0xE0 + 2, 1);
  Click(group.viewButton(1));
  ASSERT_TRUE(Flag(3)->isChecked());
  sounds.Clear();

  // Removing a skill also clears its flag, in the game and in the box, so no empty row stays
  // switched on. The two writes share one sound.
  Choose(Skill(3), kNoneRow);
  EXPECT_EQ(game.fake.Peek32(block + 0x20 + 8), 0);
  EXPECT_EQ(game.fake.Peek8(block + 0xE0 + 2), 0);
  EXPECT_FALSE(Flag(3)->isChecked());
  Choose(Skill(4), 9);
  EXPECT_EQ(game.fake.Peek32(block + 0x20 + 12), SkillId(9));
  EXPECT_EQ(sounds.played(), (std::vector<Sound>{Sound::On, Sound::On}));
}

TEST_F(SkillSetsGroupTest, TickingARowThatShowsRow134LeavesTheFlagOff) {
  const uint32_t block = G::SkillBlock(0);
  game.fake.Poke32(block + 0x60 + 4, SkillId(kForbiddenRow));
  Click(group.viewButton(3));
  ASSERT_EQ(Skill(2)->currentIndex(), kForbiddenRow);
  game.fake.ClearWrites();
  // The click ticks the box first, and the group then has to untick it again, without writing.
  Click(Flag(2));
  EXPECT_FALSE(Flag(2)->isChecked());
  EXPECT_TRUE(game.fake.writes().empty());

  // Any other skill: the box follows the game's byte, not its own state.
  Click(Flag(5));
  EXPECT_TRUE(Flag(5)->isChecked());
  EXPECT_EQ(game.fake.Peek8(block + 0xF0 + 4), 1);
  game.fake.Poke8(block + 0xF0 + 5, 1);  // the game set it behind the box's back
  // The byte is 1 although the box shows no tick. The click turns the byte to 0, so the box must
  // end up unticked even though Qt has just ticked it.
  Click(Flag(6));
  EXPECT_FALSE(Flag(6)->isChecked());
  EXPECT_EQ(game.fake.Peek8(block + 0xF0 + 5), 0);
}

TEST_F(SkillSetsGroupTest, NumbersAreClampedInTheBoxAndWrittenAsCountsOrChances) {
  Click(group.viewButton(1));
  Type(Number(4), QStringLiteral("300"));
  // In an element view the number is a one-byte count, so 300 is clamped to 255 in the box as well
  // as in the game.
  EXPECT_EQ(Number(4)->text(), QStringLiteral("255"));
  EXPECT_EQ(game.fake.Peek8(G::SkillBlock(0) + 0x110 + 3), 255);
  Type(Number(5), QStringLiteral("abc"));
  EXPECT_EQ(game.fake.Peek8(G::SkillBlock(0) + 0x110 + 4), 0);

  Click(group.viewButton(7));
  EXPECT_EQ(group.viewLabel()->text(), QStringLiteral("合"));
  // In the synthesis view the same boxes hold a percentage, stored as a float from 0 to 1. An
  // entry of 150 is clamped to 100 and stored as 1.0.
  Type(Number(2), QStringLiteral("150"));
  EXPECT_EQ(Number(2)->text(), QStringLiteral("100"));
  EXPECT_EQ(game.fake.PeekFloat(G::Chance(0, 1)), 1.0f);
  Type(Number(3), QStringLiteral("42.9"));
  // A fraction within the range stays in the box, but only the whole part is stored: 42.9 gives
  // 0.42. Below zero the box itself is corrected.
  EXPECT_EQ(Number(3)->text(), QStringLiteral("42.9"));
  EXPECT_EQ(game.fake.PeekFloat(G::Chance(0, 2)), 0.42f);
  Type(Number(3), QStringLiteral("-7"));
  EXPECT_EQ(Number(3)->text(), QStringLiteral("0"));
  EXPECT_EQ(game.fake.PeekFloat(G::Chance(0, 2)), 0.0f);
}

TEST_F(SkillSetsGroupTest, ChoosingLevel3WritesTheSingleByte2) {
  const uint32_t levels = G::SkillBlock(0) + 0x160;
  // All eight levels start at 1, so a write wider than one byte would show in a neighbouring row.
  for (int i = 0; i < 8; ++i) game.fake.Poke8(levels + i, 1);
  Click(group.viewButton(5));
  game.fake.ClearWrites();
  // The third level is entry 2 and is stored as that index. Row 4 of view 5 has its level at + 3.
  Choose(Level(4), 2);
  ASSERT_EQ(game.fake.writes().size(), 1u);
  for (int i = 0; i < 8; ++i) EXPECT_EQ(game.fake.Peek8(levels + i), i == 3 ? 2 : 1);
}

TEST_F(SkillSetsGroupTest, TheSynthesisViewShowsTheProductsAndTheMembersKnowledge) {
  Skill(1)->setCurrentIndex(kForbiddenRow);  // left over from a skill view
  group.memberSelector()->setCurrentIndex(1);
  game.fake.Poke8(G::SynthesisFlag(1, 0), 0);
  game.fake.Poke8(G::SynthesisFlag(1, 4), 1);
  // As a float, 0.35 is slightly less than 35 hundredths, so this value also guards against a
  // display of 34.
  game.fake.PokeFloat(G::Chance(1, 4), 0.35f);
  Click(group.viewButton(7));
  for (int row = 1; row <= 8; ++row) {
    EXPECT_TRUE(Flag(row)->isEnabled() && Number(row)->isEnabled());
    EXPECT_FALSE(Skill(row)->isEnabled() || Level(row)->isEnabled());
    EXPECT_EQ(Flag(row)->text(), SynthesisProductName(row - 1));
  }
  EXPECT_TRUE(Flag(5)->isChecked());
  EXPECT_EQ(Number(5)->text(), QStringLiteral("35"));
  // The synthesis view does not count as a skill view, so the group reports that it is waiting for
  // one, as it did before the first click.
  EXPECT_TRUE(group.awaitsSkillView());

  Click(Flag(5));
  EXPECT_EQ(game.fake.Peek8(G::SynthesisFlag(1, 4)), 0);
  // The disabled selector of row 1 still shows row 134, so the product cannot be switched on.
  Click(Flag(1));
  EXPECT_FALSE(Flag(1)->isChecked());
  EXPECT_EQ(game.fake.Peek8(G::SynthesisFlag(1, 0)), 0);

  // Another member: the same view, now that member's.
  game.fake.Poke8(G::SynthesisFlag(3, 2), 1);
  // A plain index change is enough for the member selector; it reloads the current view without
  // the activated signal.
  group.memberSelector()->setCurrentIndex(3);
  EXPECT_EQ(group.skillView(), kSynthesisView);
  EXPECT_TRUE(Flag(3)->isChecked());
  Type(Number(8), QStringLiteral("60"));
  EXPECT_EQ(game.fake.PeekFloat(G::Chance(3, 7)), 0.6f);
}

TEST_F(SkillSetsGroupTest, EquipmentIsShownAndWrittenForTheChosenMember) {
  const CatalogListModel& items = *catalogs.itemsWithNoItem();
  // The slots get rows 1, 11, 21, 31, 41 and 51, all different, so a mix-up between slots would be
  // noticed.
  for (int s = 0; s < 6; ++s) game.fake.Poke32(G::EquipmentSlot(2, s), items.idAt(10 * s + 1));
  game.fake.Poke32(G::EquipmentSlot(2, 5), 99999);  // no such item: the selector keeps its entry
  group.equipmentSelectors()[6]->setCurrentIndex(3);
  group.memberSelector()->setCurrentIndex(2);  // reloads the view and the equipment
  for (int s = 1; s <= 5; ++s) {
    EXPECT_EQ(group.equipmentSelectors()[s]->currentIndex(), 10 * (s - 1) + 1);
  }
  EXPECT_EQ(group.equipmentSelectors()[6]->currentIndex(), 3);

  sounds.Clear();
  Choose(group.equipmentSelectors()[2], 77);
  const uint32_t at = G::EquipmentSlot(2, 1);
  // A slot takes 12 bytes: the item id, a 1, and the address of the item's record, here 77 * 0x320
  // into the item table. All three must change together.
  EXPECT_EQ(game.fake.Peek32(at), items.idAt(77));
  EXPECT_EQ(game.fake.Peek32(at + 4), 1);
  EXPECT_EQ(game.fake.Peek32(at + 8), static_cast<int32_t>(G::kItemTable + 77 * 0x320));
  Choose(group.equipmentSelectors()[2], kItemNoneRow);
  // With no item, all 12 bytes go to zero, so no address of the former item stays behind.
  EXPECT_EQ(game.fake.PeekBytes(at, 12), std::string(12, '\0'));
  EXPECT_EQ(sounds.played(), (std::vector<Sound>{Sound::On, Sound::On}));
}

TEST_F(SkillSetsGroupTest, WithoutAGameEverythingShowsFallbacksAndNothingBreaks) {
  game.game.gamePid = 0;
  Skill(1)->setCurrentIndex(12);
  Click(group.viewButton(1));
  // A failed read leaves the selector alone, whereas an id of 0 that was really read would show
  // the none row.
  EXPECT_EQ(Skill(1)->currentIndex(), 12);
  EXPECT_EQ(Number(1)->text(), QStringLiteral("0"));
  Click(Flag(1));
  EXPECT_TRUE(Flag(1)->isChecked()) << "a byte that cannot be read counts as 0";
  // This number is far beyond the range of a 32-bit integer and must still be clamped to 255
  // instead of wrapping or turning into 0.
  Type(Number(1), QStringLiteral("99999999999999"));
  EXPECT_EQ(Number(1)->text(), QStringLiteral("255"));
  group.readEquipment();
  // With no process attached, none of the gestures above may reach the write path, although the
  // boxes still respond.
  EXPECT_TRUE(game.fake.writes().empty());
}

}  // namespace
