/*
 * Drives the character group through its selector, boxes and locks and checks what reaches the
 * party records of a fake game. A refresh reads the chosen member into the boxes and fixes where
 * later edits go, while the locks look at the selector and the whole-party switch on their own
 * ticks. The fixture gives the members different numbers, so a value tells which member it came
 * from.
 */
#include "pages/character/character_group.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QTest>

#include "fake_party_game.h"
#include "pages/character/member_names.h"
#include "recording_messages.h"
#include "recording_prompt_sounds.h"
#include "shell/lock_switch.h"
#include "shell/value_box.h"

namespace {

using G = FakePartyGame;
using Sound = RecordingPromptSounds::Sound;

class CharacterGroupTest : public testing::Test {
 protected:
  void SetUp() override {
    // Member s has a 精 of 100 + s out of 500 + s, and the fields the group shows.
    for (int s = 0; s < 5; ++s) {
      game.fake.Poke32(G::Member(s, G::kLevel), 10 + s);
      game.fake.Poke32(G::Member(s, G::kJingMax), 500 + s);
      game.fake.Poke32(G::Member(s, G::kJing), 100 + s);
    }
    // Slots 3 and 4 have filled records but are not in the party, which lets a test see whether a
    // whole-party lock leaves them alone.
    game.SetParty({0, 1, 2});
    group.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&group));
  }

  ValueBox* Box(CharacterBox box) { return group.box(box); }
  // What the user does to replace a box's text.
  static void Type(ValueBox* box, const QString& text) {
    box->selectAll();
    QTest::keyClicks(box, text);
  }
  // Goes through the keyboard as a user does, one entry per key press. It can only move down, and
  // the entry must exist in the list, or the loop would never end.
  void ChooseMember(int entry) {
    group.memberSelector()->setFocus();
    while (group.memberSelector()->currentIndex() < entry) {
      QTest::keyClick(group.memberSelector(), Qt::Key_Down);
    }
  }

  FakePartyGame game;
  RecordingPromptSounds sounds;
  RecordingMessages messages;
  EditorContext context{game.memory, game.game, sounds, messages};
  CharacterGroup group{context};
};

TEST_F(CharacterGroupTest, TheGroupHasItsLabelsMembersAndLocksOff) {
  QStringList labels;
  for (auto* label : group.findChildren<QLabel*>()) labels << label->text();
  for (const char* label :
       {"人物", "等级", "经验", "武", "防", "速", "运", "水", "火", "风", "雷", "土", "金钱"}) {
    EXPECT_TRUE(labels.contains(QString::fromUtf8(label))) << label;
  }
  QStringList checks;
  for (auto* check : group.findChildren<QCheckBox*>()) {
    checks << check->text();
    EXPECT_FALSE(check->isChecked()) << check->text().toStdString();
  }
  checks.sort();
  QStringList expected = {"升一百级", "是否全员锁定", "精", "气", "神"};
  expected.sort();
  EXPECT_EQ(checks, expected);
  // The selector lists all five members although the party has three. The count is asserted first
  // because the loop below relies on it.
  ASSERT_EQ(group.memberSelector()->count(), 5);
  for (int s = 0; s < 5; ++s) EXPECT_EQ(group.memberSelector()->itemText(s), MemberName(s));
  EXPECT_EQ(group.memberSelector()->currentIndex(), 0);
  for (Vital vital : {Vital::Jing, Vital::Qi, Vital::Shen}) {
    EXPECT_EQ(group.vitalLock(vital).period(), 0);
  }
  EXPECT_EQ(group.levelLock().period(), 0);
}

// Choosing a member only plays the sound; the next refresh shows that member, and writes nothing.
TEST_F(CharacterGroupTest, ChoosingAMemberShowsItOnTheNextRefreshWithoutWriting) {
  group.refresh();
  ChooseMember(2);
  // Going from entry 0 to entry 2 passes entry 1, so the sound plays twice.
  EXPECT_EQ(sounds.played(), (std::vector<Sound>{Sound::On, Sound::On}));
  EXPECT_EQ(Box(CharacterBox::Level)->text(), "10");
  group.refresh();
  EXPECT_EQ(Box(CharacterBox::Level)->text(), "12");
  EXPECT_EQ(Box(CharacterBox::JingCurrent)->text(), "102");
  EXPECT_EQ(Box(CharacterBox::JingMaximum)->text(), "502");
  EXPECT_TRUE(game.fake.writes().empty());
}

// The road of one edit: an edit goes to the member of the last refresh, so right after the
// choice it still reaches the previous member, and after the refresh the chosen one.
TEST_F(CharacterGroupTest, TypingWritesToTheMemberOfTheLastRefresh) {
  group.refresh();
  ChooseMember(1);
  Type(Box(CharacterBox::JingCurrent), "7");
  EXPECT_EQ(game.fake.Peek32(G::Member(0, G::kJing)), 7);
  EXPECT_EQ(game.fake.Peek32(G::Member(1, G::kJing)), 101);

  group.refresh();
  // The maximum of member 1 is 501, yet 999 is stored as typed: unlike the level, this value is
  // not capped on an edit.
  Type(Box(CharacterBox::JingCurrent), "999");
  EXPECT_EQ(game.fake.Peek32(G::Member(1, G::kJing)), 999);
  // The typing above has left writes in the record. Clearing them makes the last check judge the
  // refresh alone: filling a box from memory must not write back as if the user had typed.
  game.fake.ClearWrites();
  group.refresh();
  EXPECT_EQ(Box(CharacterBox::JingCurrent)->text(), "999");
  EXPECT_TRUE(game.fake.writes().empty());
}

TEST_F(CharacterGroupTest, TypingALevelAboveOneHundredStoresOneHundred) {
  group.refresh();
  Type(Box(CharacterBox::Level), "150");
  EXPECT_EQ(game.fake.Peek32(G::Member(0, G::kLevel)), 100);
  EXPECT_EQ(Box(CharacterBox::Level)->text(), "150");  // the box keeps what was typed
}

TEST_F(CharacterGroupTest, NothingIsWrittenBeforeTheFirstRefreshHasChosenARecord) {
  // No refresh has run, so the group has no target addresses yet and the typed text must go
  // nowhere.
  Type(Box(CharacterBox::Money), "5");
  EXPECT_TRUE(game.fake.writes().empty());
}

// The lock's tick reads the whole-party switch and the selector at the time it runs.
TEST_F(CharacterGroupTest, TheJingLockHoldsTheChosenMemberOrTheWholeParty) {
  group.refresh();
  ChooseMember(1);
  // No refresh follows the choice of member 1, yet the lock fills that member and not member 0.
  // This is where locks differ from edits, which stay with the last refreshed record. The expected
  // 501 is the maximum of member 1.
  group.vitalLock(Vital::Jing).toggle();
  EXPECT_TRUE(QTest::qWaitFor([&] { return game.fake.Peek32(G::Member(1, G::kJing)) == 501; }));
  EXPECT_EQ(game.fake.Peek32(G::Member(0, G::kJing)), 100);

  // The lock is still running, so a later tick picks up the switch without the lock being toggled
  // again.
  group.wholePartyBox()->click();
  EXPECT_TRUE(QTest::qWaitFor([&] { return game.fake.Peek32(G::Member(2, G::kJing)) == 502; }));
  EXPECT_EQ(game.fake.Peek32(G::Member(0, G::kJing)), 500);
  EXPECT_EQ(game.fake.Peek32(G::Member(3, G::kJing)), 103);  // not in the party
}

TEST_F(CharacterGroupTest, TheLevelLockTicksThroughTheSameTargets) {
  game.fake.Poke32(G::Member(2, G::kLevel), 100);
  ChooseMember(2);
  group.levelLock().checkBox()->click();
  // A lock reports its period as 0 while off and as 500 once it is on.
  EXPECT_EQ(group.levelLock().period(), 500);
  EXPECT_TRUE(QTest::qWaitFor([&] { return game.fake.Peek32(G::Member(2, G::kLevel)) == 99; }));
}

TEST_F(CharacterGroupTest, TheRefreshHandsOtherGroupsTheirValues) {
  game.fake.Poke32(G::kLeaderIndex, 1);
  game.fake.PokeFloat(G::Actor(1, 0x9C), 4.5f);
  game.fake.Poke32(G::kMagicSwordAttack, 150);
  game.fake.Poke8(G::kSpiritBeads + 6, 4);
  // Empty optionals tell a hook that was never called from one that delivered zeros.
  std::optional<LeaderPosition> leader;
  std::optional<MagicSwordValues> sword;
  std::optional<std::array<uint8_t, 7>> beads;
  int renewals = 0;
  group.refreshHooks().leaderPosition = [&](const LeaderPosition& p) { leader = p; };
  group.refreshHooks().magicSword = [&](const MagicSwordValues& v) { sword = v; };
  group.refreshHooks().spiritBeads = [&](const std::array<uint8_t, 7>& b) { beads = b; };
  group.refreshHooks().renewHotkeys = [&] { ++renewals; };

  group.refresh();

  ASSERT_TRUE(leader && sword && beads);
  EXPECT_EQ(leader->actor, G::Actor(1, 0));
  EXPECT_EQ(leader->xyz[0], 4.5f);
  EXPECT_EQ(sword->attack, 150);
  EXPECT_EQ((*beads)[6], 4);
  EXPECT_EQ(renewals, 1);
  EXPECT_TRUE(game.fake.writes().empty());
}

}  // namespace
