/*
 * Drives the favour group through its buttons and boxes and reads the outcome back from the six
 * favour words in the fake memory, the box texts, and the recorded sounds and messages. The
 * fixture pokes known values and shows the group before a test body runs. Pokes do not count as
 * writes, so an empty write list means the group itself touched nothing.
 */
#include "pages/character/favour_group.h"

#include <gtest/gtest.h>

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

class FavourGroupTest : public testing::Test {
 protected:
  void SetUp() override {
    // Distinct values, 60 to 65, expose a box tied to the wrong word: index 3 has to show 63.
    for (int k = 0; k < 6; ++k) game.fake.Poke32(G::FavourOf(k), 60 + k);
    group.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&group));
  }

  FakePartyGame game;
  RecordingPromptSounds sounds;
  RecordingMessages messages;
  // Members are built in declaration order, so the context must follow the four it is built from,
  // and the group must follow the context.
  EditorContext context{game.memory, game.game, sounds, messages};
  FavourGroup group{context};
};

TEST_F(FavourGroupTest, ButtonsNameTheFiveMembersThenTheCompanion) {
  for (int k = 0; k < 5; ++k) EXPECT_EQ(group.favourButton(k)->text(), MemberName(k));
  EXPECT_EQ(group.favourButton(5)->text(), CompanionName());
}

TEST_F(FavourGroupTest, RefreshShowsTheValuesAndWritesNothing) {
  group.refresh();
  for (int k = 0; k < 6; ++k) EXPECT_EQ(group.favourBox(k)->text(), QString::number(60 + k));
  EXPECT_TRUE(game.fake.writes().empty());
}

TEST_F(FavourGroupTest, TypingIntoAFavourBoxWritesIt) {
  group.favourBox(3)->selectAll();
  QTest::keyClicks(group.favourBox(3), "200");
  EXPECT_EQ(game.fake.Peek32(G::FavourOf(3)), 200);
}

// Member 3's button applies 255 to its own box and 100 to members 2 and 4 and the companion;
// the applied texts write, members 1 and 5 are left alone.
TEST_F(FavourGroupTest, MemberThreesButtonMakesThemTheFavourite) {
  // The loop below also compares the untouched boxes, which show 60 and 64 only once a refresh has
  // filled them.
  group.refresh();
  QTest::mouseClick(group.favourButton(2), Qt::LeftButton);
  const int32_t expected[] = {60, 100, 255, 100, 64, 100};
  for (int k = 0; k < 6; ++k) {
    EXPECT_EQ(game.fake.Peek32(G::FavourOf(k)), expected[k]) << k;
    EXPECT_EQ(group.favourBox(k)->text(), QString::number(expected[k])) << k;
  }
  EXPECT_EQ(sounds.played(), std::vector<Sound>{Sound::On});
}

TEST_F(FavourGroupTest, MembersOneAndFiveOnlyRemark) {
  group.clickFavour(0);
  group.clickFavour(4);
  EXPECT_EQ(messages.shown,
            (std::vector<Message>{{"？？？？", "所有结局都有他还不满足？"},
                                  {"？？？？", "所有结局都没有他，是不是特不满足？"}}));
  EXPECT_TRUE(game.fake.writes().empty());
  EXPECT_TRUE(sounds.played().empty());
}

}  // namespace
