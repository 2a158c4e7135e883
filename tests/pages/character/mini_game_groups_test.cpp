/*
 * Exercises the mini-game, world-map and spirit-bead groups as widgets over one fake game. The
 * fixture supplies the memory, the recorders, the editor context and the catalogues, and each test
 * builds the one group it needs from them, pokes a starting state, then clicks, types or calls a
 * method. Results are read from the fake memory and from the widgets, because several tests expect
 * the two to differ.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include "fake_mini_game.h"
#include "pages/character/mini_game_group.h"
#include "pages/character/spirit_bead_group.h"
#include "pages/character/world_map_group.h"
#include "recording_messages.h"
#include "recording_prompt_sounds.h"
#include "shell/catalog_models.h"
#include "shell/lock_switch.h"
#include "shell/value_box.h"

namespace {

using G = FakeMiniGame;
using Sound = RecordingPromptSounds::Sound;

class MiniGameGroupsTest : public testing::Test {
 protected:
  FakeMiniGame game;
  RecordingPromptSounds sounds;
  RecordingMessages messages;
  EditorContext context{game.memory, game.game, sounds, messages};
  CatalogModels catalogs;
};

// One button runs a round trip: the first click keeps 100 in the saved box and writes 32, the
// second writes 100 back. The tracking range text follows along, "0" while encounters are stopped
// and "10" once they return.
TEST_F(MiniGameGroupsTest, TheEncounterButtonNamesTheModeAndAppliesTheTrackingRange) {
  MiniGameGroup group(context);
  std::vector<QString> applied;
  group.setTrackingRangeAction([&](const QString& text) { applied.push_back(text); });

  QTest::mouseClick(group.encounterButton(), Qt::LeftButton);
  EXPECT_EQ(game.fake.Peek32(G::kEncounter), 32);
  EXPECT_EQ(group.encounterButton()->text(), QStringLiteral("不遇敌模式"));
  EXPECT_EQ(group.savedEncounterBox()->text(), QStringLiteral("100"));

  QTest::mouseClick(group.encounterButton(), Qt::LeftButton);
  EXPECT_EQ(game.fake.Peek32(G::kEncounter), 100);
  EXPECT_EQ(group.encounterButton()->text(), QStringLiteral("遇敌模式"));
  EXPECT_EQ(applied, (std::vector<QString>{"0", "10"}));
  EXPECT_EQ(sounds.played(), (std::vector<Sound>{Sound::On, Sound::Off}));
}

TEST_F(MiniGameGroupsTest, TheSwordIconClickOutsideBattleChangesNothingNotEvenTheMark) {
  MiniGameGroup group(context);
  // The fake starts outside battle. A Qt check box flips its own mark when clicked, so a refused
  // click must also end with that mark taken back.
  QTest::mouseClick(group.swordIconBox(), Qt::LeftButton);
  EXPECT_FALSE(group.swordIconBox()->isChecked());
  EXPECT_TRUE(sounds.played().empty());
  EXPECT_TRUE(game.fake.writes().empty());
}

TEST_F(MiniGameGroupsTest, TheRefreshShowsAndWritesNothingThenTheAppraisalLockWritesTheBox) {
  MiniGameGroup group(context);
  game.fake.Poke32(G::kAppraisalTime, 55);
  group.refresh();
  EXPECT_EQ(group.timeBox(MiniGameTime::Appraisal)->text(), QStringLiteral("55"));
  EXPECT_TRUE(game.fake.writes().empty());

  // Typed 150 is written as 100; the lock's tick before the next refresh writes the box's 150.
  ValueBox* box = group.timeBox(MiniGameTime::Appraisal);
  box->selectAll();
  QTest::keyClicks(box, "150");
  EXPECT_EQ(game.fake.Peek32(G::kAppraisalTime), 100);
  group.lock(MiniGameGroup::Lock::Appraisal).toggle();
  // The wait runs the event loop, which the lock's timer needs in order to fire; a plain sleep
  // would leave the value at 100.
  QTest::qWait(700);
  EXPECT_EQ(game.fake.Peek32(G::kAppraisalTime), 150);
  group.lock(MiniGameGroup::Lock::Appraisal).toggle();
}

TEST_F(MiniGameGroupsTest, APlaceWithFlagOneSelectsItsStateAndTheListShowsEveryFlag) {
  WorldMapGroup group(context, catalogs);
  game.fake.Poke32(G::PlaceFlag(2), 1);
  game.fake.Poke32(G::PlaceFlag(3), 2);
  // The flags are poked after the group was built, so it is this row change that makes the
  // selector and the list read them. Row 3 gets its marks too, although only row 2 was selected.
  group.placeList()->setCurrentRow(2);
  EXPECT_EQ(group.stateSelector()->currentIndex(), 1);
  const QString name2 = catalogs.worldPlaces()->nameAt(2);
  const QString name3 = catalogs.worldPlaces()->nameAt(3);
  EXPECT_EQ(group.placeList()->item(2)->text(), name2 + QStringLiteral("　√"));
  EXPECT_EQ(group.placeList()->item(3)->text(), name3 + QStringLiteral("　　√√"));
  EXPECT_TRUE(game.fake.writes().empty());
}

TEST_F(MiniGameGroupsTest, StateFourMarksAllPlacesAndTicksBothSwordScreenBoxes) {
  WorldMapGroup group(context, catalogs);
  std::vector<bool> swordGroup;
  group.setSwordScreenHooks({nullptr, [&](bool on) { swordGroup.push_back(on); }});
  group.stateSelector()->setCurrentIndex(4);
  // Setting the index from code does not raise Qt's activated signal, which is reserved for user
  // choices, so the test emits it by hand.
  emit group.stateSelector()->activated(4);
  for (int place = 0; place < kWorldPlaceCount; ++place) {
    EXPECT_EQ(game.fake.Peek32(G::PlaceFlag(place)), 2);
    EXPECT_TRUE(group.placeList()->item(place)->text().endsWith(QStringLiteral("　　√√")));
  }
  EXPECT_EQ(game.fake.Peek8(G::kSwordFlyingUi), 1);
  EXPECT_TRUE(group.swordScreenBox()->isChecked());
  EXPECT_EQ(swordGroup, std::vector<bool>{true});
}

// A bead is one byte: 300 is 256 + 44, so memory holds 44 while the boxes go on showing 300.
TEST_F(MiniGameGroupsTest, SetAllBeadsAppliesTheAmountsLowEightBits) {
  SpiritBeadGroup group(context);
  group.amountBox()->setText(QStringLiteral("300"));
  group.clickSetAll();
  for (int bead = 0; bead < kSpiritBeadCount; ++bead) {
    EXPECT_EQ(game.fake.Peek8(G::kSpiritBeads + bead), 44) << bead;
    EXPECT_EQ(group.beadBox(bead)->text(), QStringLiteral("300"));
  }
  EXPECT_EQ(sounds.played(), std::vector<Sound>{Sound::On});
}

TEST_F(MiniGameGroupsTest, ShowingTheBeadsLeavesAUsersSelectionAlone) {
  SpiritBeadGroup group(context);
  group.beadBox(0)->setText(QStringLiteral("12"));
  group.beadBox(0)->selectAll();
  std::array<uint8_t, kSpiritBeadCount> beads{12, 1, 2, 3, 4, 5, 6};
  // Setting a line edit's text drops its selection, even when the text is the same. Bead 0 already
  // reads 12, so its box has to be left untouched, while box 6 still takes its new value.
  group.showBeads(beads);
  EXPECT_TRUE(group.beadBox(0)->hasSelectedText());
  EXPECT_EQ(group.beadBox(6)->text(), QStringLiteral("6"));
  EXPECT_TRUE(game.fake.writes().empty());
}

}  // namespace
