// The enemy parameters and the movement constants driven as a person at the screen does: the
// controls are found in the editor's accessibility tree by the names beside them, clicked and
// typed into through XTest, and the results read from the simulated game with the test's own
// reader.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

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

// The game's layout as its documentation gives it: the running speed is role constant 21, the
// float at 0x58B260 + 0x14 * 20; enemy record i lies at 0x975F7C + i * 0x354, its name at 0x254.
constexpr std::uint32_t kRunningSpeed = 0x58B3F0;
constexpr std::uint32_t kGravity = 0x58B260 + 0x14 * 23;
std::uint32_t EnemyName(int record) {
  return 0x975F7C + 0x354 * static_cast<std::uint32_t>(record) + 0x254;
}

using EnemyParamsE2E = test_support::EditorE2ETest;

TEST_F(EnemyParamsE2E, RunDefaultAndTypedConstantsReachTheGame) {
  SimProcess sim({}, xvfb->display());
  const ForeignMemory game(sim.pid());
  ASSERT_TRUE(game.WriteFloat(kRunningSpeed, 150.0f));
  EditorUi editor(xvfb->display());
  ASSERT_TRUE(editor.ShowPage("其它修改"));
  const test_support::UiQuery runDefault{"跑原", "push button", "NPC和主角的角色常数"};
  ASSERT_TRUE(editor.Find(runDefault)) << editor.Dump();

  // The button writes once the editor has attached; until then its write fails.
  const bool reset = Eventually(
      [&] {
        editor.Click(runDefault);
        return Eventually([&] { return game.ReadFloat(kRunningSpeed) == 200.0f; }, 1500ms);
      },
      test_support::kLandLimit);
  ASSERT_TRUE(reset) << "running speed reads " << game.ReadFloat(kRunningSpeed).value_or(-1);
  EXPECT_EQ(game.ReadBytes(kRunningSpeed, 4), (std::vector<std::uint8_t>{0x00, 0x00, 0x48, 0x43}));

  // "读取数据" shows the constants' whole parts; a typed 9.8 is stored as 9.0.
  ASSERT_TRUE(game.WriteFloat(kGravity, 980.6f));
  ASSERT_TRUE(editor.Click({"读取数据", "push button", "NPC和主角的角色常数"}));
  EXPECT_TRUE(Eventually(
      [&] {
        const auto box = editor.Find({"重力加速度", "text", "NPC和主角的角色常数"}, 0ms);
        return box && box->text == "980";
      },
      test_support::kShowLimit));
  ASSERT_TRUE(editor.TypeInto({"重力加速度", "text", "NPC和主角的角色常数"}, "9.8"));
  EXPECT_TRUE(
      Eventually([&] { return game.ReadFloat(kGravity) == 9.0f; }, test_support::kShowLimit))
      << game.ReadFloat(kGravity).value_or(-1);
}

TEST_F(EnemyParamsE2E, RenamingAnEnemyChosenInTheListWritesItsRecord) {
  SimProcess sim({}, xvfb->display());
  const ForeignMemory game(sim.pid());
  EditorUi editor(xvfb->display());
  ASSERT_TRUE(editor.ShowPage("敌人参数"));
  const test_support::UiQuery list{"敌人列表", "list", "敌人参数读取"};
  const test_support::UiQuery name{"名称", "text", "敌人参数读取"};
  ASSERT_TRUE(editor.Find(list)) << editor.Dump();

  // Row 9 is chosen with the keys; the record loads once the editor has attached, and the typed
  // name goes to the record last loaded.
  const bool renamed = Eventually(
      [&] {
        editor.Click(list);
        editor.Keys(
            {"Home", "Down", "Down", "Down", "Down", "Down", "Down", "Down", "Down", "Down"});
        editor.TypeInto(name, "Renamed Beast");
        return Eventually([&] { return game.ReadText(EnemyName(9)) == "Renamed Beast"; }, 1500ms);
      },
      test_support::kLandLimit);
  EXPECT_TRUE(renamed) << game.ReadText(EnemyName(9)).value_or("?") << "\n" << editor.Dump();
  EXPECT_EQ(game.ReadByte(EnemyName(9) + 14), 0xA0);
  const auto address = editor.Find({"内存地址", "text", "敌人参数读取"}, 0ms);
  ASSERT_TRUE(address);
  EXPECT_EQ(address->text, "977D70");  // record 9
}

}  // namespace
