// The editor driven the way a person at the screen (or a screen reader) reaches it: controls are
// found in its accessibility tree by the label beside them, typed into through XTest, and the
// result is read from the simulated game with the test's own reader.
#include <gtest/gtest.h>
#include <sys/wait.h>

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

// The party's money: an int32 in the game's static data.
constexpr std::uint32_t kMoney = 0xC05F54;

using EditorUiE2E = test_support::EditorE2ETest;

TEST_F(EditorUiE2E, TheMoneyBoxFoundByItsLabelWritesTheGame) {
  SimProcess sim({}, xvfb->display());
  const ForeignMemory game(sim.pid());
  EditorUi editor(xvfb->display());

  const auto money = editor.Find({"金钱", "text", "人物基本属性"});
  ASSERT_TRUE(money) << editor.Dump();
  EXPECT_TRUE(money->showing);

  // Edits land once the editor has attached and a refresh has run, so the typing is repeated
  // until it lands or the time is up.
  const bool written = Eventually(
      [&] {
        editor.TypeInto({"金钱", "text", "人物基本属性"}, "123456");
        return Eventually([&] { return game.ReadInt32(kMoney) == 123456; }, 1500ms);
      },
      test_support::kLandLimit);
  EXPECT_TRUE(written) << "money reads " << game.ReadInt32(kMoney).value_or(-1);

  // The box shows what the game holds, as the tree reports it to a screen reader.
  EXPECT_TRUE(Eventually(
      [&] {
        const auto again = editor.Find({"金钱", "text", "人物基本属性"}, 0ms);
        return again && again->text == "123456";
      },
      test_support::kShowLimit));
}

// A logout or a `kill` closes the editor as its close button does: it leaves its event loop and
// exits with 0 instead of being stopped by the signal, and the game runs on untouched.
TEST_F(EditorUiE2E, ATerminationRequestClosesTheEditorNormallyAndLeavesTheGameRunning) {
  SimProcess sim({}, xvfb->display());
  const ForeignMemory game(sim.pid());
  EditorUi editor(xvfb->display());
  ASSERT_TRUE(editor.Find({"金钱", "text", "人物基本属性"})) << editor.Dump();
  const auto money = game.ReadInt32(kMoney);

  const int status = editor.End(10s);
  ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(sim.Command("ping"), "pong");
  EXPECT_EQ(game.ReadInt32(kMoney), money);
}

}  // namespace
