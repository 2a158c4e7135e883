/*
 * Checks how story progress is read from and written to the game's memory, first through the rule
 * functions and then through the widget group. A test pokes values straight into a fake memory,
 * drives a rule or a widget, and then looks at the resulting words, the log of writes and the
 * recorded sounds. Pokes do not enter that log, so an empty log means the editor itself wrote
 * nothing.
 */
#include <gtest/gtest.h>

#include <QComboBox>
#include <QListView>
#include <QPushButton>
#include <QTest>
#include <array>

#include "fake_game_memory.h"
#include "link/game_watcher.h"
#include "link/process_memory.h"
#include "pages/items/story_group.h"
#include "pages/items/story_rules.h"
#include "recording_messages.h"
#include "recording_prompt_sounds.h"
#include "shell/catalog_models.h"

namespace {

using Sound = RecordingPromptSounds::Sound;

// The story block behind the game's pointer at 0xD8E470: from +4, 24-byte records, record 0
// the main-story point, record r + 1 side story r.
struct FakeStoryGame {
  static constexpr int32_t kPid = 77;
  static constexpr uint32_t kPointer = 0xD8E470;
  static constexpr uint32_t kBlock = 0xD50000;

  // Both regions and the pointer are in place before the address table is resolved. The non-zero
  // gamePid makes the link count as attached.
  FakeStoryGame() {
    fake.Map(0xD8E000, 0x1000);
    fake.Map(kBlock, 0x1000);
    fake.Poke32(kPointer, static_cast<int32_t>(kBlock));
    game.gamePid = kPid;
    ResolveGameAddressTable(game.table, memory, kPid);
  }
  // Side story 2 is record 3, so its stage lies at 0xD50000 + 4 + 3 * 0x18 = 0xD5004C.
  static uint32_t Record(int record) { return kBlock + 4 + 0x18 * static_cast<uint32_t>(record); }
  static uint32_t Side(int sideStory) { return Record(sideStory + 1); }

  FakeGameMemory fake;
  ProcessMemory memory{fake};
  GameLink game;
};

// A code between two rows takes the lower one, so 10150 gives row 1. The last row has no such span
// above it: 20000 gives row 3, but 25000 gives none.
TEST(StoryRulesTest, AStoryPointFindsTheRowOfItsCodeOrTheLowerCodeAroundIt) {
  const std::array<int32_t, 4> codes = {0, 10100, 10200, 20000};
  EXPECT_EQ(FindStoryPointRow(10200, codes), 2);
  EXPECT_EQ(FindStoryPointRow(10150, codes), 1);
  EXPECT_EQ(FindStoryPointRow(20000, codes), 3);
  EXPECT_EQ(FindStoryPointRow(0, codes), 0);
  // Above every code, or below the first: no row.
  EXPECT_EQ(FindStoryPointRow(25000, codes), std::nullopt);
  EXPECT_EQ(FindStoryPointRow(-5, codes), std::nullopt);
}

TEST(StoryRulesTest, ThePickerOffersItsStagesAndOnlyTheFirstTwoSideStoriesAnEnding) {
  const auto third = StageEntries(2, 3);
  ASSERT_EQ(third.size(), 4u);
  EXPECT_EQ(third[0].label, "未开启");
  EXPECT_EQ(third[3].label, "进度3");
  EXPECT_EQ(third[3].value, 3);
  const auto first = StageEntries(0, 1);
  ASSERT_EQ(first.size(), 3u);
  EXPECT_EQ(first[2].label, "青萝结局");
  EXPECT_TRUE(first[2].ending);
  EXPECT_EQ(StageEntries(1, 1)[2].label, "雁回结局");

  // A stored -1 finds the ending entry at index 2 for side story 0. Side story 2 has no ending, so
  // the same value has no entry there.
  EXPECT_EQ(StageEntryOf(0, -1, first), 2);
  EXPECT_EQ(StageEntryOf(2, 3, third), 3);
  EXPECT_EQ(StageEntryOf(2, 4, third), std::nullopt);
  EXPECT_EQ(StageEntryOf(0, 2, first), std::nullopt) << "the ending entry is no stage";
  EXPECT_EQ(StageEntryOf(2, -1, third), std::nullopt);
}

TEST(StoryRulesTest, AnEndingClearsTheOtherEndingFirstThenMarksItsOwn) {
  FakeStoryGame g;
  g.fake.Poke32(FakeStoryGame::Side(1), -1);
  SetSideStoryStage(g.memory, g.game, 0, StageEntries(0, 1)[2]);
  EXPECT_EQ(g.fake.Peek32(FakeStoryGame::Side(1)), 0);
  EXPECT_EQ(g.fake.Peek32(FakeStoryGame::Side(0)), -1);
  ASSERT_EQ(g.fake.writes().size(), 2u);
  EXPECT_EQ(g.fake.writes()[0].address, FakeStoryGame::Side(1));

  SetSideStoryStage(g.memory, g.game, 5, StageEntries(5, 2)[2]);
  EXPECT_EQ(g.fake.Peek32(FakeStoryGame::Side(5)), 2);
  g.fake.ClearWrites();
  // Side(52) would be 0xD504FC, inside the mapped page, so a write past the list would succeed and
  // show up in the log.
  SetSideStoryStage(g.memory, g.game, 52, StageEntries(52, 2)[1]);
  EXPECT_TRUE(g.fake.writes().empty()) << "past the last side story";
}

class StoryGroupTest : public testing::Test {
 protected:
  FakeStoryGame g;
  RecordingPromptSounds sounds;
  RecordingMessages messages;
  EditorContext context{g.memory, g.game, sounds, messages};
  CatalogModels catalogs;
  StoryGroup group{context, catalogs};
};

TEST_F(StoryGroupTest, ChoosingAMainStoryRowWritesItsCode) {
  group.storyList()->setCurrentIndex(catalogs.storyPoints()->index(3));
  EXPECT_EQ(g.fake.Peek32(FakeStoryGame::Record(0)), catalogs.storyPoints()->idAt(3));
  EXPECT_EQ(sounds.played(), std::vector<Sound>{Sound::On});
}

TEST_F(StoryGroupTest, FindingTheStoryPointSelectsItsRowWithoutWritingItBack) {
  // One above row 4's code is a point without a row of its own. Writing the selection back would
  // replace it with the lower code.
  const int32_t between = catalogs.storyPoints()->idAt(4) + 1;
  g.fake.Poke32(FakeStoryGame::Record(0), between);
  QTest::mouseClick(group.findButton(), Qt::LeftButton);
  EXPECT_EQ(group.storyList()->currentIndex().row(), 4);
  EXPECT_TRUE(g.fake.writes().empty());
}

TEST_F(StoryGroupTest, ASideStoryShowsItsStageAndAPickedStageIsWritten) {
  g.fake.Poke32(FakeStoryGame::Side(2), 2);
  group.sideStoryList()->setCurrentIndex(catalogs.sideStories()->index(2));
  const int stages = catalogs.sideStories()->idAt(2);
  EXPECT_EQ(group.stagePicker()->count(), stages + 1);
  EXPECT_EQ(group.stagePicker()->currentIndex(), 2);
  EXPECT_TRUE(g.fake.writes().empty());

  // Setting a combo box index from code does not emit activated, so the signal is emitted here to
  // act as the user's pick.
  emit group.stagePicker()->activated(1);
  EXPECT_EQ(g.fake.Peek32(FakeStoryGame::Side(2)), 1);
}

// On the title screen the story block is not there: the stage cannot be read, and a failed read
// is no ended story.
TEST_F(StoryGroupTest, AStageThatCannotBeReadShowsNoEntryNotAnEnding) {
  struct Case {
    const char* what;
    int32_t pointer;
  };
  for (const Case& c : {Case{"pointer unreadable", -1}, Case{"block unmapped", 0x00700000}}) {
    g.fake.Poke32(FakeStoryGame::kPointer, c.pointer);
    for (const int side : {0, 1, 2}) {
      group.sideStoryList()->setCurrentIndex(catalogs.sideStories()->index(side));
      EXPECT_EQ(group.stagePicker()->currentIndex(), -1) << c.what << ", side story " << side;
    }
    // Parks the selection on a row the inner loop does not use, so that the next selection is a
    // real change; a view reports nothing when its current index is set again.
    group.sideStoryList()->setCurrentIndex(catalogs.sideStories()->index(3));
  }
  // Readable, -1 is the ending.
  g.fake.Poke32(FakeStoryGame::kPointer, static_cast<int32_t>(FakeStoryGame::kBlock));
  g.fake.Poke32(FakeStoryGame::Side(1), -1);
  group.sideStoryList()->setCurrentIndex(catalogs.sideStories()->index(1));
  EXPECT_EQ(group.stagePicker()->currentText(), "雁回结局");
  EXPECT_TRUE(g.fake.writes().empty());
}

TEST_F(StoryGroupTest, WithoutAGameNothingIsWrittenOrPlayed) {
  // The memory stays mapped and the table resolved, so the zero process id alone has to stop the
  // writes and the sound.
  g.game.gamePid = 0;
  group.storyList()->setCurrentIndex(catalogs.storyPoints()->index(3));
  QTest::mouseClick(group.findButton(), Qt::LeftButton);
  EXPECT_TRUE(g.fake.writes().empty());
  EXPECT_TRUE(sounds.played().empty());
}

}  // namespace
