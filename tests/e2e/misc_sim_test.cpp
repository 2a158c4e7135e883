// The miscellany page's rules against the simulated game as a real process, through the
// editor's Linux memory code: the level, item-count and menu-icon switches write into the game's
// code pages, which are read-only in the game, and the test reads the result with its own reader.
#include <gtest/gtest.h>

#include <memory>

#include "foreign_memory.h"
#include "link/game_address_table.h"
#include "link/game_watcher.h"
#include "link/os/linux/linux_memory.h"
#include "link/process_memory.h"
#include "pages/character/mini_game_rules.h"
#include "pages/misc/misc_rules.h"
#include "sim_process.h"

namespace {

using test_support::ForeignMemory;
using test_support::SimProcess;

// Written from the game's layout, apart from the editor's constants.
constexpr std::uint32_t kLevelLimits[] = {0x49DEF6, 0x49DEFF, 0x4A346F};
constexpr std::uint32_t kItemLimitByte = 0x40CF40, kItemLimitWord = 0x40CF44;
constexpr std::uint32_t kItemLimitWord2 = 0x47061C;
constexpr std::uint32_t kMenuIconOperand = 0x452703, kMenuIconFlag = 0x58B270;
constexpr std::uint32_t kMenuIconAux = 0x58B230;
constexpr std::uint32_t kCurrentDialogue = 0xDBB1B8;
constexpr std::uint32_t kSceneContextPointer = 0xDBD894;
constexpr std::uint32_t kAppraisalSwitch = 0xD92785, kPawnshopInvestment = 0xD92788;

class MiscOnTheSimulatedGame : public testing::Test {
 protected:
  void SetUp() override {
    sim = std::make_unique<SimProcess>(std::vector<std::string>{"--no-window"}, "");
    game.gamePid = sim->pid();
    ResolveGameAddressTable(game.table, memory, game.gamePid);
  }

  std::unique_ptr<SimProcess> sim;
  LinuxMemory backend;
  ProcessMemory memory{backend};
  GameLink game;
};

TEST_F(MiscOnTheSimulatedGame, TheCodePagesTakeTheLimitsAndTheRefreshShowsThem) {
  const ForeignMemory reader(sim->pid());
  // The game's own limits are there, and its code cannot be written the ordinary way.
  ASSERT_EQ(reader.ReadByte(kLevelLimits[0]), 99);
  ASSERT_FALSE(reader.WriteByte(kLevelLimits[0], 1));

  const MiscBox levels[] = {MiscBox::LevelLimit1, MiscBox::LevelLimit2, MiscBox::LevelLimit3};
  for (int k = 0; k < 3; ++k) WriteMiscBox(memory, game, levels[k], 150 + k);
  WriteMiscBox(memory, game, MiscBox::ItemLimit1, 250);
  WriteMiscBox(memory, game, MiscBox::ItemLimit2, 9999);
  WriteMiscBox(memory, game, MiscBox::ItemLimit3, 99999);
  for (int k = 0; k < 3; ++k) EXPECT_EQ(reader.ReadByte(kLevelLimits[k]), 150 + k);
  EXPECT_EQ(reader.ReadByte(kItemLimitByte), 250);
  EXPECT_EQ(reader.ReadInt32(kItemLimitWord), 9999);
  EXPECT_EQ(reader.ReadInt32(kItemLimitWord2), 99999);
  // The instruction bytes in front of the operands are untouched.
  EXPECT_EQ(reader.ReadBytes(kLevelLimits[0] - 2, 2), (std::vector<std::uint8_t>{0x83, 0xF8}));

  const MiscReading reading = ReadMiscPage(memory, game);
  EXPECT_EQ(reading.boxes[static_cast<size_t>(MiscBox::LevelLimit2)], 151);
  EXPECT_EQ(reading.boxes[static_cast<size_t>(MiscBox::ItemLimit3)], 99999);
}

TEST_F(MiscOnTheSimulatedGame, TheMenuIconPatchesTheGamesInstruction) {
  const ForeignMemory reader(sim->pid());
  EXPECT_TRUE(ClickMenuIcon(memory, game, false));
  EXPECT_EQ(reader.ReadInt32(kMenuIconOperand), static_cast<std::int32_t>(kMenuIconFlag));
  EXPECT_EQ(reader.ReadInt32(kMenuIconAux), 1);
  EXPECT_EQ(reader.ReadInt32(kMenuIconFlag), 1);
  EXPECT_FALSE(ClickMenuIcon(memory, game, true));
  EXPECT_EQ(reader.ReadInt32(kMenuIconFlag), 0);
  EXPECT_EQ(reader.ReadInt32(kMenuIconOperand), static_cast<std::int32_t>(kMenuIconFlag));
}

TEST_F(MiscOnTheSimulatedGame, TheScreenLayoutAndVolumesAreReachedThroughTheGamesPointers) {
  const ForeignMemory reader(sim->pid());
  const std::uint32_t scene = static_cast<std::uint32_t>(*reader.ReadInt32(kSceneContextPointer));
  const std::uint32_t holder = static_cast<std::uint32_t>(*reader.ReadInt32(scene + 0x24));
  const std::uint32_t layout = static_cast<std::uint32_t>(*reader.ReadInt32(holder));
  const MiscReading before = ReadMiscPage(memory, game);
  EXPECT_EQ(before.boxes[static_cast<size_t>(MiscBox::MiniMapWidth)],
            reader.ReadInt32(layout + 0x304));
  EXPECT_GT(before.sliders[0], 0);  // the game's music volume shows as a position

  WriteMiscBox(memory, game, MiscBox::MiniMapLeft, 300);
  EXPECT_EQ(reader.ReadInt32(layout + 0x2FC), 300);
  EXPECT_TRUE(ToggleMiscSwitch(memory, game, MiscSwitch::MiniMapFlag));
  EXPECT_EQ(reader.ReadInt32(layout + 0x38), 1);
  EXPECT_EQ(reader.ReadInt32(layout + 0x34), 0);
  WriteMiscSlider(memory, game, MiscSlider::Effect2, 29);
  EXPECT_EQ(ReadMiscPage(memory, game).sliders[3], 29);
}

TEST_F(MiscOnTheSimulatedGame, TheDialogueIsReadAndAFivebyteSaveKeepsTheRest) {
  const ForeignMemory reader(sim->pid());
  const DialogueReading reading = ReadCurrentDialogue(memory, game);
  ASSERT_FALSE(reading.text.empty());
  EXPECT_EQ(static_cast<size_t>(reading.length), reading.text.size());
  ASSERT_TRUE(reading.room.has_value());
  SaveCurrentDialogue(memory, game, "Hello, traveller", 5, reading.at, *reading.room);
  const std::uint32_t text = static_cast<std::uint32_t>(*reader.ReadInt32(kCurrentDialogue));
  EXPECT_EQ(reader.ReadText(text), "Hello");
  EXPECT_EQ(reader.ReadInt32(kCurrentDialogue + 4), reading.length);
}

// The appraisal switch is the one byte three in front of the pawnshop investment: the game
// starts with an investment of 3000, and two clicks of "是否鉴定" leave it whole.
TEST_F(MiscOnTheSimulatedGame, TheAppraisalSwitchLeavesThePawnshopInvestmentWhole) {
  const ForeignMemory reader(sim->pid());
  EXPECT_EQ(reader.ReadInt32(kPawnshopInvestment), 3000);
  EXPECT_EQ(reader.ReadByte(kAppraisalSwitch), 0);
  EXPECT_TRUE(ToggleAppraisal(memory, game));
  EXPECT_EQ(reader.ReadByte(kAppraisalSwitch), 1);
  EXPECT_FALSE(ToggleAppraisal(memory, game));
  EXPECT_EQ(reader.ReadByte(kAppraisalSwitch), 0);
  EXPECT_EQ(reader.ReadInt32(kPawnshopInvestment), 3000);
  EXPECT_EQ(ReadMiscPage(memory, game).boxes[static_cast<size_t>(MiscBox::Pawnshop)], 3000);
}

}  // namespace
