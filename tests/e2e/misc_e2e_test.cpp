// The miscellany page in the running editor against the simulated game: a limit typed into its
// box lands in the game's read-only code, and the main-menu icon switch keeps its state in its
// caption while it patches the game's instruction.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>

#include "editor_e2e.h"
#include "editor_ui.h"
#include "eventually.h"
#include "foreign_memory.h"
#include "sim_process.h"

namespace {

using namespace std::chrono_literals;
using test_support::EditorUi;
using test_support::Eventually;
using test_support::ForeignMemory;
using test_support::SimProcess;

// Written from the game's layout.
constexpr std::uint32_t kFirstLevelLimit = 0x49DEF6;
constexpr std::uint32_t kMenuIconOperand = 0x452703, kMenuIconFlag = 0x58B270;
constexpr char kGroup[] = "杂项修改";

using MiscE2E = test_support::EditorE2ETest;

TEST_F(MiscE2E, ALevelLimitAndTheMenuIconReachTheGamesCode) {
  SimProcess sim({}, xvfb->display());
  const ForeignMemory game(sim.pid());
  ASSERT_EQ(game.ReadByte(kFirstLevelLimit), 99);
  EditorUi editor(xvfb->display());
  ASSERT_TRUE(editor.ShowPage(kGroup)) << editor.Dump();

  // Edits land once the editor has attached, so the typing is repeated until it lands.
  const bool written = Eventually(
      [&] {
        editor.TypeInto({"等级上限1", "text", kGroup}, "150");
        return Eventually([&] { return game.ReadByte(kFirstLevelLimit) == 150; }, 1500ms);
      },
      test_support::kLandLimit);
  EXPECT_TRUE(written) << "the limit reads " << int{game.ReadByte(kFirstLevelLimit).value_or(0)};
  // The refresh shows what the code holds.
  EXPECT_TRUE(Eventually(
      [&] {
        const auto box = editor.Find({"等级上限1", "text", kGroup}, 0ms);
        return box && box->text == "150";
      },
      test_support::kShowLimit));

  ASSERT_TRUE(editor.Click({"主菜单图标", "check box", kGroup})) << editor.Dump();
  EXPECT_TRUE(
      Eventually([&] { return game.ReadInt32(kMenuIconFlag) == 1; }, test_support::kShowLimit));
  EXPECT_EQ(game.ReadInt32(kMenuIconOperand), static_cast<std::int32_t>(kMenuIconFlag));
  // On, the caption carries one trailing blank.
  const auto on = editor.Find({"主菜单图标 ", "check box", kGroup});
  ASSERT_TRUE(on) << editor.Dump();
  EXPECT_EQ(on->checked, true);
  ASSERT_TRUE(editor.Click(*on));
  EXPECT_TRUE(
      Eventually([&] { return game.ReadInt32(kMenuIconFlag) == 0; }, test_support::kShowLimit));
  EXPECT_EQ(game.ReadInt32(kMenuIconOperand), static_cast<std::int32_t>(kMenuIconFlag));
  EXPECT_TRUE(editor.Find({"主菜单图标", "check box", kGroup}));
}

}  // namespace
