// The simulated game's battles seen from outside, the way the editor sees them: a battle starts
// whenever the game-mode word turns to 6, whoever writes it, and ends when it leaves 6; in between
// gauges rise, combatants act, statuses wear off and enemies die. Addresses are written from the
// game's documented layout, apart from the simulated game's own constants.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>

#include "eventually.h"
#include "foreign_memory.h"
#include "sim_process.h"

namespace {

using namespace std::chrono_literals;
using test_support::Eventually;
using test_support::ForeignMemory;
using test_support::SimProcess;

constexpr std::uint32_t kGameContextPointer = 0xBFDA74;
constexpr std::uint32_t kGameMode = 0xDBD898;
constexpr std::uint32_t kMemberRecords = 0xC04618;
constexpr std::uint32_t kPartyPresence = 0xC05F58;

struct Battle {
  explicit Battle(const ForeignMemory& game) : game(game) {}
  std::uint32_t Context() const {
    return static_cast<std::uint32_t>(game.ReadInt32(kGameContextPointer).value_or(0));
  }
  std::uint32_t GaugeTable() const {
    return static_cast<std::uint32_t>(game.ReadInt32(Context() + 0xC).value_or(0));
  }
  std::uint32_t Record(int slot) const {
    const auto data = static_cast<std::uint32_t>(game.ReadInt32(Context() + 0x10).value_or(0));
    return data + 0x24C + static_cast<std::uint32_t>(slot) * 0x37C;
  }
  int Int32(int slot, std::uint32_t field) const {
    return game.ReadInt32(Record(slot) + field).value_or(-1);
  }
  int Flag(int slot, int s) const {
    return game.ReadByte(Record(slot) + 0x22A + static_cast<std::uint32_t>(s)).value_or(0xFF);
  }
  int Gauge(int slot) const {
    return game.ReadInt32(GaugeTable() + 0x20 + 0x28 * static_cast<std::uint32_t>(slot))
        .value_or(-1);
  }
  const ForeignMemory& game;
};

TEST(SimBattle, ABattleFollowsTheModeWordWrittenFromOutside) {
  SimProcess sim({"--no-window", "--battle-period", "0"}, "");
  const ForeignMemory game(sim.pid());
  const Battle battle(game);
  ASSERT_EQ(battle.GaugeTable(), 0u);
  ASSERT_TRUE(game.WriteInt32(kGameMode, 6));
  ASSERT_TRUE(Eventually([&] { return battle.GaugeTable() != 0; }, test_support::kShowLimit));

  // Members take their vital values from their member records; absent members stay empty.
  for (int slot = 0; slot < 5; ++slot) {
    const bool present = game.ReadByte(kPartyPresence + slot).value_or(0) == 1;
    const std::uint32_t member = kMemberRecords + 0x580 * static_cast<std::uint32_t>(slot);
    EXPECT_EQ(battle.Int32(slot, 0x00), present ? game.ReadInt32(member + 0x154).value_or(-2) : 0);
    EXPECT_EQ(battle.Int32(slot, 0x04), present ? game.ReadInt32(member + 0x004).value_or(-2) : 0);
  }
  // Some enemies with full 精, the last slot empty; gauges under way.
  EXPECT_GT(battle.Int32(5, 0x00), 0);
  EXPECT_EQ(battle.Int32(5, 0x00), battle.Int32(5, 0x04));
  EXPECT_EQ(battle.Int32(10, 0x00), 0);
  EXPECT_GT(battle.Gauge(5), 0);

  ASSERT_TRUE(game.WriteInt32(kGameMode, 1));
  EXPECT_TRUE(Eventually([&] { return battle.GaugeTable() == 0; }, test_support::kShowLimit));
}

TEST(SimBattle, ARunningBattleWearsStatusesDownAndEndsWhenTheEnemiesDie) {
  SimProcess sim({"--no-window", "--battle-period", "0"}, "");
  const ForeignMemory game(sim.pid());
  const Battle battle(game);
  ASSERT_EQ(sim.Command("mode 6"), "ok");
  // The first member starts poisoned for a few rounds, the first enemy with its defence raised.
  ASSERT_EQ(battle.Flag(0, 0), 1);
  ASSERT_EQ(battle.Flag(5, 7), 1);
  const int startJing = battle.Int32(5, 0x00);
  ASSERT_EQ(sim.Command("run on"), "ok");

  EXPECT_TRUE(
      Eventually([&] { return battle.Int32(5, 0x00) < startJing; }, test_support::kLandLimit));
  EXPECT_TRUE(Eventually([&] { return battle.Flag(0, 0) == 0; }, test_support::kLandLimit));

  // "死亡" written from outside takes each living enemy; then the battle is over.
  for (int slot = 5; slot < 11; ++slot) {
    if (battle.Int32(slot, 0x00) > 0) {
      ASSERT_TRUE(game.WriteByte(battle.Record(slot) + 0x22A + 24, 1));
    }
  }
  EXPECT_TRUE(Eventually([&] { return game.ReadInt32(kGameMode).value_or(6) != 6; },
                         test_support::kShowLimit));
  for (int slot = 5; slot < 11; ++slot) EXPECT_EQ(battle.Int32(slot, 0x00), 0) << slot;
  EXPECT_EQ(battle.GaugeTable(), 0u);
}

// "battlememory moves": each battle's end moves the battle data to another block, as a game
// that frees them and allocates anew, and the block left behind is given to other data at once.
TEST(SimBattle, WhenBattleMemoryMovesABattlesEndMovesItsDataAndReusesTheOldBlock) {
  constexpr std::uint32_t kBlockSize = 0x6000;
  constexpr std::uint32_t kLevelTable = 0x4ED0;
  constexpr std::uint32_t kEncounterValue = 0x50B8;
  constexpr std::uint32_t kReusedWord = 0x5EB1A7E0;  // the simulated game's filler
  SimProcess sim({"--no-window", "--battle-period", "0"}, "");
  const ForeignMemory game(sim.pid());
  const Battle battle(game);
  const auto data = [&] {
    return static_cast<std::uint32_t>(game.ReadInt32(battle.Context() + 0x10).value_or(0));
  };
  const std::uint32_t first = data();
  ASSERT_NE(first, 0u);
  ASSERT_GT(game.ReadInt32(first + kLevelTable + 4 * 99).value_or(0), 0);
  ASSERT_EQ(sim.Command("battlememory sideways"), "error unknown command: battlememory sideways");

  // By default a battle leaves its data where they are.
  ASSERT_EQ(sim.Command("mode 6"), "ok");
  const auto kept = game.ReadBytes(first, kBlockSize);
  ASSERT_EQ(sim.Command("mode 1"), "ok");
  EXPECT_EQ(data(), first);
  EXPECT_TRUE(game.ReadBytes(first, kBlockSize) == kept);

  ASSERT_EQ(sim.Command("battlememory moves"), "ok");
  std::uint32_t from = first;
  for (int battles = 0; battles < 2; ++battles) {
    ASSERT_EQ(sim.Command("mode 6"), "ok");
    ASSERT_EQ(data(), from);
    ASSERT_TRUE(game.WriteInt32(battle.Record(5), 4321));
    const auto held = game.ReadBytes(from, kBlockSize);
    ASSERT_TRUE(held.has_value());
    ASSERT_EQ(sim.Command("mode 1"), "ok");
    const std::uint32_t to = data();
    ASSERT_NE(to, from) << battles;
    // Everything moves along, the level table and the encounter value among it.
    EXPECT_TRUE(game.ReadBytes(to, kBlockSize) == held) << battles;
    EXPECT_GT(game.ReadInt32(to + kLevelTable + 4 * 99).value_or(0), 0) << battles;
    EXPECT_GT(game.ReadInt32(to + kEncounterValue).value_or(0), 0) << battles;
    for (std::uint32_t at = 0; at < kBlockSize; at += 4) {
      ASSERT_EQ(static_cast<std::uint32_t>(game.ReadInt32(from + at).value_or(0)), kReusedWord)
          << battles << " at +" << at;
    }
    from = to;
  }
  // Two blocks taking turns: the second battle's data are back in the first block.
  EXPECT_EQ(from, first);

  ASSERT_EQ(sim.Command("battlememory stays"), "ok");
  ASSERT_EQ(sim.Command("mode 6"), "ok");
  ASSERT_EQ(sim.Command("mode 1"), "ok");
  EXPECT_EQ(data(), first);
}

}  // namespace
