/*
 * Drives the role-constant group as a user would, with simulated clicks and key presses, and
 * compares the box texts, the floats in the fake game's memory and the recorded sounds. Reading
 * carries values from memory into the boxes as whole numbers; typing and the speed buttons carry
 * them the other way. The fixture fills the constants before it shows the group, and the numbers
 * the tests expect follow from those starting values.
 */
#include "pages/battle/role_constants_group.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <map>

#include "fake_enemy_game.h"
#include "recording_messages.h"
#include "recording_prompt_sounds.h"
#include "shell/value_box.h"

namespace {

using G = FakeEnemyGame;
using Sound = RecordingPromptSounds::Sound;

// Members are constructed from top to bottom and destroyed in reverse, so the group comes after
// the context and the fakes it works with and is gone before them.
class RoleConstantsGroupTest : public testing::Test {
 protected:
  void SetUp() override {
    // Constant k starts at 1.5 * k, so constant 2 holds 3.0 and constant 24 holds 36.0. The two
    // speeds, 20 and 21, then get values of their own, and the fraction of 100.7 shows whether it
    // is dropped.
    for (int k = 1; k <= 24; ++k) game.fake.PokeFloat(G::RoleConstant(k), 1.5f * k);
    game.fake.PokeFloat(G::RoleConstant(20), 100.7f);
    game.fake.PokeFloat(G::RoleConstant(21), 200.0f);
    group.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&group));
  }

  // Selecting the old text makes the first key replace it. An empty text sends no key and leaves
  // the old text in place, still selected.
  static void Type(QLineEdit* box, const QString& text) {
    box->selectAll();
    QTest::keyClicks(box, text);
  }
  void Click(SpeedButton button) { QTest::mouseClick(group.speedButton(button), Qt::LeftButton); }

  FakeEnemyGame game;
  RecordingPromptSounds sounds;
  RecordingMessages messages;
  EditorContext context{game.memory, game.game, sounds, messages};
  RoleConstantsGroup group{context};
};

TEST_F(RoleConstantsGroupTest, EachBoxOfTheArrayIsNamedByTheLabelBesideIt) {
  const char* labels[] = {"运动范围1",    "运动范围2",     "运动范围3",     "运动速度1",
                          "运动速度2",    "运动速度3",     "锁敌范围1",     "锁敌范围2",
                          "锁敌范围3",    "锁敌范围4",     "追踪范围1",     "追踪范围2",
                          "追踪范围3",    "追踪范围4",     "NPC走的范围?",  "NPC走的速度",
                          "NPC跑的速度",  "NPC走的加速度", "NPC跑的加速度", "主角走的速度",
                          "主角跑的速度", "跳远",          "跳远",          "重力加速度"};
  // The map is keyed by box and not by label text, because two labels share the text 跳远. A box
  // without a label gets an empty string from operator[] and fails the comparison.
  std::map<QWidget*, QString> buddies;
  for (auto* label : group.findChildren<QLabel*>()) {
    if (label->buddy()) buddies[label->buddy()] = label->text();
  }
  for (int k = 1; k <= 24; ++k) {
    EXPECT_EQ(buddies[group.constantBox(k)], QString::fromUtf8(labels[k - 1])) << k;
    EXPECT_TRUE(group.constantBox(k)->text().isEmpty());
  }
  QStringList captions;
  for (auto* button : group.findChildren<QPushButton*>()) captions << button->text();
  captions.sort();
  QStringList expected = {"读取数据", "走＋", "走原", "走－", "跑＋", "跑原", "跑－"};
  expected.sort();
  EXPECT_EQ(captions, expected);
  EXPECT_EQ(group.stepBox()->text(), "30");
}

TEST_F(RoleConstantsGroupTest, ReadingShowsTheWholePartsWritesNothingAndPlaysTheSound) {
  QTest::mouseClick(group.readButton(), Qt::LeftButton);
  EXPECT_EQ(group.constantBox(1)->text(), "1");     // 1.5
  EXPECT_EQ(group.constantBox(3)->text(), "4");     // 4.5
  EXPECT_EQ(group.constantBox(20)->text(), "100");  // 100.7
  EXPECT_EQ(group.constantBox(24)->text(), "36");
  EXPECT_TRUE(game.fake.writes().empty());
  EXPECT_EQ(sounds.played(), std::vector<Sound>{Sound::On});
}

TEST_F(RoleConstantsGroupTest, WithoutTheGameReadingShowsMinusOneAndStillPlaysTheSound) {
  game.Detach();
  QTest::mouseClick(group.readButton(), Qt::LeftButton);
  for (int k = 1; k <= 24; ++k) EXPECT_EQ(group.constantBox(k)->text(), "-1") << k;
  Click(SpeedButton::RunDefault);
  EXPECT_TRUE(game.fake.writes().empty());
  EXPECT_EQ(sounds.played(), (std::vector<Sound>{Sound::On, Sound::On}));
}

TEST_F(RoleConstantsGroupTest, TypingIntoABoxWritesItsConstantTruncatedWithoutASound) {
  Type(group.constantBox(24), "9.8");
  EXPECT_EQ(game.fake.PeekFloat(G::RoleConstant(24)), 9.0f);
  Type(group.constantBox(1), "abc");
  EXPECT_EQ(game.fake.PeekFloat(G::RoleConstant(1)), 0.0f);
  EXPECT_EQ(game.fake.PeekFloat(G::RoleConstant(2)), 3.0f);
  EXPECT_TRUE(sounds.played().empty());
}

// The walking speed steps from the whole part of 100.7: 100 + 30 = 130 and 100 - 30 = 70. With a
// step of -30 the buttons swap direction: 200 becomes 170 going up and 200 again going down.
TEST_F(RoleConstantsGroupTest, StepButtonsMoveTheSpeedsByTheStepAndLeaveTheBoxesAlone) {
  Click(SpeedButton::WalkUp);
  EXPECT_EQ(game.fake.PeekFloat(G::RoleConstant(20)), 130.0f);
  game.fake.PokeFloat(G::RoleConstant(20), 100.7f);
  Click(SpeedButton::WalkDown);
  EXPECT_EQ(game.fake.PeekFloat(G::RoleConstant(20)), 70.0f);
  Type(group.stepBox(), "-30");
  Click(SpeedButton::RunUp);
  EXPECT_EQ(game.fake.PeekFloat(G::RoleConstant(21)), 170.0f);
  Click(SpeedButton::RunDown);
  EXPECT_EQ(game.fake.PeekFloat(G::RoleConstant(21)), 200.0f);
  // A step that is not a number counts as 0.
  Type(group.stepBox(), "fast");
  Click(SpeedButton::RunUp);
  EXPECT_EQ(game.fake.PeekFloat(G::RoleConstant(21)), 200.0f);
  Click(SpeedButton::WalkDefault);
  EXPECT_EQ(game.fake.PeekFloat(G::RoleConstant(20)), 100.0f);
  EXPECT_EQ(sounds.played(), std::vector<Sound>(6, Sound::On));
  EXPECT_TRUE(group.constantBox(20)->text().isEmpty());
}

TEST_F(RoleConstantsGroupTest, ApplyingATextWritesThroughTheBox) {
  group.applyConstantText(14, "10");
  EXPECT_EQ(group.constantBox(14)->text(), "10");
  EXPECT_EQ(game.fake.PeekFloat(G::RoleConstant(14)), 10.0f);
  group.applyConstantText(25, "10");  // no such constant: nothing happens
  // One write in total covers both calls: setting the text at once writes a single time, and
  // number 25 adds nothing.
  EXPECT_EQ(game.fake.writes().size(), 1u);
}

TEST_F(RoleConstantsGroupTest, TheFirstVisitReadsOnlyWhileTheFirstBoxIsEmpty) {
  group.readIfNeverShown();
  EXPECT_EQ(group.constantBox(1)->text(), "1");
  EXPECT_EQ(sounds.played().size(), 1u);
  game.fake.PokeFloat(G::RoleConstant(2), 77.0f);
  group.readIfNeverShown();
  EXPECT_EQ(group.constantBox(2)->text(), "3");
  EXPECT_EQ(sounds.played().size(), 1u);
  // Emptied by the user, the first box makes the next visit read again.
  Type(group.constantBox(1), "");
  // Type with an empty text has only selected the "1", so this key press is what empties the box.
  QTest::keyClick(group.constantBox(1), Qt::Key_Backspace);
  group.readIfNeverShown();
  EXPECT_EQ(group.constantBox(2)->text(), "77");
}

}  // namespace
