/*
 * Tests the party group as a user meets it: clock boxes, member buttons, the leader selector and
 * its two options. Set-up gives the game a party of slots 0, 1 and 3 with slot 1 leading, then
 * shows the group. Actions write to the fake memory at once, while some of what is shown, such as
 * the selector's entry, catches up only at the next refresh; tests that depend on it therefore
 * refresh first. Refusals are checked as much as successes, through the messages and an empty
 * write list.
 */
#include "pages/character/party_group.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QTest>

#include "fake_party_game.h"
#include "pages/character/member_names.h"
#include "recording_messages.h"
#include "recording_prompt_sounds.h"
#include "shell/value_box.h"

namespace {

using G = FakePartyGame;
using Sound = RecordingPromptSounds::Sound;
using Message = RecordingMessages::Message;

class PartyGroupTest : public testing::Test {
 protected:
  void SetUp() override {
    game.SetParty({0, 1, 3});
    game.fake.Poke32(G::kLeaderIndex, 1);
    // 3725.6 seconds are 3600 + 2 * 60 + 5.6, so the clock shows 1, 2 and 5 with the fraction
    // dropped.
    game.fake.PokeFloat(G::kGameClock, 3725.6f);
    group.show();
    // A failed assertion in set-up keeps the test body from running on a window that never
    // appeared.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&group));
  }

  static void Type(ValueBox* box, const QString& text) {
    // Selecting the old text makes the first key replace it; otherwise the typed digits would be
    // added to what the box already holds.
    box->selectAll();
    QTest::keyClicks(box, text);
  }
  void Click(QAbstractButton* button) { QTest::mouseClick(button, Qt::LeftButton); }

  FakePartyGame game;
  RecordingPromptSounds sounds;
  RecordingMessages messages;
  EditorContext context{game.memory, game.game, sounds, messages};
  PartyGroup group{context};
};

TEST_F(PartyGroupTest, RefreshShowsClockMembersAndLeaderAndWritesNothing) {
  group.refresh();
  EXPECT_EQ(group.clockBox(ClockPart::Hours)->text(), "1");
  EXPECT_EQ(group.clockBox(ClockPart::Minutes)->text(), "2");
  EXPECT_EQ(group.clockBox(ClockPart::Seconds)->text(), "5");
  const bool joined[] = {true, true, false, true, false};
  for (int s = 0; s < 5; ++s) {
    EXPECT_EQ(group.memberButton(s)->text(), MemberName(s) + (joined[s] ? "★" : "☆"));
  }
  EXPECT_EQ(group.leaderSelector()->currentIndex(), 1);
  EXPECT_TRUE(game.fake.writes().empty());
}

TEST_F(PartyGroupTest, WithoutAGameTheRefreshShowsNobodyAndAFailedClock) {
  game.game.gamePid = 0;
  group.refresh();
  EXPECT_EQ(group.clockBox(ClockPart::Hours)->text(), "0");
  EXPECT_EQ(group.clockBox(ClockPart::Minutes)->text(), "0");
  // With no game the clock read fails, and the failure value of -1 shows up in the seconds while
  // hours and minutes stay 0.
  EXPECT_EQ(group.clockBox(ClockPart::Seconds)->text(), "-1");
  for (int s = 0; s < 5; ++s) EXPECT_EQ(group.memberButton(s)->text(), MemberName(s) + "☆");
}

TEST_F(PartyGroupTest, AFourthMemberJoinsAndAFifthIsRefused) {
  Click(group.memberButton(2));
  EXPECT_EQ(game.fake.Peek8(G::kPresence + 2), 1);
  EXPECT_EQ(group.memberButton(2)->text(), MemberName(2) + "★");
  game.fake.ClearWrites();

  Click(group.memberButton(4));
  EXPECT_EQ(messages.shown, (std::vector<Message>{{"注意", "最多4人"}}));
  EXPECT_EQ(group.memberButton(4)->text(), MemberName(4) + "☆");
  EXPECT_TRUE(game.fake.writes().empty());
  // A refused click plays the same sound as one that succeeds.
  EXPECT_EQ(sounds.played(), (std::vector<Sound>{Sound::On, Sound::On}));
}

TEST_F(PartyGroupTest, TheLastMemberCannotLeave) {
  game.SetParty({3});
  group.refresh();
  Click(group.memberButton(3));
  EXPECT_EQ(messages.shown, (std::vector<Message>{{"注意", "最少1人"}}));
  EXPECT_EQ(game.fake.Peek8(G::kPresence + 3), 1);
  EXPECT_EQ(group.memberButton(3)->text(), MemberName(3) + "★");
  EXPECT_EQ(sounds.played(), std::vector<Sound>{Sound::On});
}

// The held minutes are applied to the box, and an applied text writes as an edit would.
TEST_F(PartyGroupTest, TypingSeventyFiveMinutesShowsAndWritesSixty) {
  Type(group.clockBox(ClockPart::Minutes), "75");
  EXPECT_EQ(group.clockBox(ClockPart::Minutes)->text(), "60");
  // The typed 75 is held to 60, giving 3600 + 3600 + 5 = 7205 seconds. The minutes are replaced
  // and not added to, so the 7 typed on the way leaves no trace.
  EXPECT_FLOAT_EQ(game.fake.PeekFloat(G::kGameClock), 3600 + 60 * 60 + 5);
}

TEST_F(PartyGroupTest, TypingHoursAndSecondsReplacesThoseParts) {
  Type(group.clockBox(ClockPart::Hours), "3");
  EXPECT_FLOAT_EQ(game.fake.PeekFloat(G::kGameClock), 3 * 3600 + 2 * 60 + 5);
  // This edit builds on the clock the hours edit wrote: 10925 seconds lose their 5 and become
  // 10920.
  Type(group.clockBox(ClockPart::Seconds), "-4");
  EXPECT_EQ(group.clockBox(ClockPart::Seconds)->text(), "0");
  EXPECT_FLOAT_EQ(game.fake.PeekFloat(G::kGameClock), 3 * 3600 + 2 * 60);
}

TEST_F(PartyGroupTest, NextLeaderWithinThePartySkipsAbsentMembersAndStopsAtTheEnd) {
  group.refresh();
  group.partyOnlyBox()->click();
  Click(group.nextLeaderButton());
  EXPECT_EQ(game.fake.Peek32(G::kLeaderIndex), 3);
  EXPECT_EQ(group.leaderSelector()->currentIndex(), 1);  // until the next refresh
  group.refresh();
  game.fake.ClearWrites();
  // Slot 3 leads now and slot 4 is absent. The search wraps only from the last slot, so it finds
  // nobody and writes nothing, yet the click still sounds.
  Click(group.nextLeaderButton());
  EXPECT_EQ(game.fake.Peek32(G::kLeaderIndex), 3);
  EXPECT_TRUE(game.fake.writes().empty());
  EXPECT_EQ(sounds.played(), (std::vector<Sound>{Sound::On, Sound::On}));
}

TEST_F(PartyGroupTest, NextLeaderFromTheLastSlotGoesToTheFirst) {
  game.fake.Poke32(G::kLeaderIndex, 4);
  group.refresh();
  group.clickNextLeader();
  EXPECT_EQ(game.fake.Peek32(G::kLeaderIndex), 0);
  // The party site holds a reference four bytes before the leader's actor record, and slot 0 adds
  // no stride to it.
  EXPECT_EQ(game.fake.Peek32(G::kPartySite), static_cast<int32_t>(0xC05F60));
}

TEST_F(PartyGroupTest, ChoosingAnAbsentLeaderWithinThePartyIsRefusedWithTheSound) {
  group.partyOnlyBox()->click();
  group.leaderSelector()->setFocus();
  // Arrow keys choose an entry as a user would. The selector has not been refreshed and stands at
  // entry 0, so one press lands on entry 1.
  QTest::keyClick(group.leaderSelector(), Qt::Key_Down);  // entry 1: present
  EXPECT_EQ(game.fake.Peek32(G::kLeaderIndex), 1);
  game.fake.ClearWrites();
  QTest::keyClick(group.leaderSelector(), Qt::Key_Down);  // entry 2: absent
  EXPECT_TRUE(game.fake.writes().empty());
  EXPECT_EQ(sounds.played(), (std::vector<Sound>{Sound::On, Sound::On}));
}

TEST_F(PartyGroupTest, AChosenLeaderJumpsToTheCurrentPositionWhenAsked) {
  game.fake.PokeFloat(G::kPartyList + 8, 10.0f);
  game.fake.PokeFloat(G::kPartyList + 12, 20.0f);
  game.fake.PokeFloat(G::kPartyList + 16, 30.0f);
  group.jumpBox()->click();
  // Slot 2 is not in the party, which is no obstacle as long as the party-only box is unticked.
  group.chooseLeader(2);
  EXPECT_EQ(game.fake.Peek32(G::kLeaderIndex), 2);
  EXPECT_EQ(game.fake.PeekFloat(G::Actor(2, 0x9C)), 10.0f);
  EXPECT_EQ(game.fake.PeekFloat(G::Actor(2, 0xA4)), 30.0f);
}

}  // namespace
