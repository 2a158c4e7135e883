// The battle page end to end: the simulated game is put into a battle, the running editor's
// "自动死亡" switch is clicked as a person would, and the test reads the result from the game's
// memory with its own reader. Addresses are written from the game's documented layout.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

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

constexpr std::uint32_t kGameContextPointer = 0xBFDA74;
constexpr int kHarmful[] = {0, 1, 2, 3, 4, 6, 8, 10, 12, 13, 14, 15, 16, 17, 18, 23, 24};

// Where one battle's records and gauges are, read through the game's own pointers.
struct BattleView {
  explicit BattleView(const ForeignMemory& game) : game(game) {}
  std::uint32_t Context() const {
    return static_cast<std::uint32_t>(game.ReadInt32(kGameContextPointer).value_or(0));
  }
  std::uint32_t Record(int slot) const {
    const auto data = static_cast<std::uint32_t>(game.ReadInt32(Context() + 0x10).value_or(0));
    return data + 0x24C + static_cast<std::uint32_t>(slot) * 0x37C;
  }
  std::uint32_t ActionGauge(int slot) const {
    const auto table = static_cast<std::uint32_t>(game.ReadInt32(Context() + 0xC).value_or(0));
    return table + 0x20 + static_cast<std::uint32_t>(slot) * 0x28;
  }
  int Jing(int slot) const { return game.ReadInt32(Record(slot)).value_or(-1); }
  int Flag(int slot, int status) const {
    return game.ReadByte(Record(slot) + 0x22A + static_cast<std::uint32_t>(status)).value_or(0xFF);
  }
  int Rounds(int slot, int status) const {
    return game.ReadInt16(Record(slot) + 0x27C + 2 * static_cast<std::uint32_t>(status))
        .value_or(-1);
  }
  int Gauge(int slot) const { return game.ReadInt32(ActionGauge(slot)).value_or(-1); }

  const ForeignMemory& game;
};

using BattleE2E = test_support::EditorE2ETest;

TEST_F(BattleE2E, AutoDeathGivesTheLivingEnemiesEveryHarmfulStatusAndRaisesTheGauges) {
  // The game stands still, so nothing but the editor changes the battle.
  SimProcess sim({}, xvfb->display());
  ASSERT_EQ(sim.Command("mode 6"), "ok");
  const ForeignMemory game(sim.pid());
  const BattleView battle(game);
  std::vector<int> living, empty;
  for (int slot = 5; slot <= 10; ++slot) (battle.Jing(slot) > 0 ? living : empty).push_back(slot);
  ASSERT_FALSE(living.empty());
  ASSERT_FALSE(empty.empty());
  const int emptySlot = empty.back();

  EditorUi editor(xvfb->display());
  const test_support::UiQuery autoDeath{"自动死亡", "check box", "战斗数据＝快捷操作我方敌方"};
  ASSERT_TRUE(editor.Find(autoDeath)) << editor.Dump();
  ASSERT_TRUE(editor.Click(autoDeath));
  EXPECT_TRUE(Eventually(
      [&] {
        const auto box = editor.Find(autoDeath, 0ms);
        return box && box->checked == true;
      },
      test_support::kShowLimit));

  // The lock acts once the editor has attached (within a second or two).
  const bool done = Eventually(
      [&] {
        for (int slot : living) {
          for (int status : kHarmful) {
            if (battle.Flag(slot, status) != 1 || battle.Rounds(slot, status) != 10) return false;
          }
        }
        for (int slot = 5; slot <= 10; ++slot) {
          if (battle.Gauge(slot) != 11499) return false;
        }
        return true;
      },
      test_support::kLandLimit);
  EXPECT_TRUE(done) << "enemy 1 gauge " << battle.Gauge(5) << ", 死亡 " << battle.Flag(5, 24);
  // The empty slot's statuses are left as they were; only its gauge is raised.
  for (int status = 0; status < 26; ++status) {
    EXPECT_EQ(battle.Flag(emptySlot, status), 0) << status;
    EXPECT_EQ(battle.Rounds(emptySlot, status), 0) << status;
  }
  EXPECT_EQ(battle.Jing(emptySlot), 0);
}

}  // namespace
