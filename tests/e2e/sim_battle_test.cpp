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

}  // namespace
