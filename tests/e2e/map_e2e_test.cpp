// The map page in the running editor beside the simulated game: "得到所有物品" marks the chests
// of the map the party is on, also after the game has changed maps. The chests are read from the
// simulated game with the test's own reader; addresses follow the game's documented layout.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <tuple>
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

constexpr std::uint32_t kOutdoor = 0xC21318;
constexpr std::uint32_t kIndoor = 0xC9A77C;
constexpr std::uint32_t kStride = 0x380;
constexpr std::uint32_t kKind = 0xA4;
constexpr std::uint8_t kMoneyChest = 24, kBigChest = 26, kSmallChest = 41;

struct Chest {
  std::uint32_t address;
  std::uint8_t kind;
  bool outdoor;
};

// Every chest of both tables as the game holds them now.
std::vector<Chest> Chests(const ForeignMemory& game) {
  std::vector<Chest> chests;
  for (const auto& [table, slots, outdoor] :
       {std::tuple{kOutdoor, 101, true}, std::tuple{kIndoor, 21, false}}) {
    for (int s = 0; s < slots; ++s) {
      const std::uint32_t slot = table + static_cast<std::uint32_t>(s) * kStride;
      const auto kind = game.ReadByte(slot + kKind);
      if (kind == kMoneyChest || kind == kBigChest || kind == kSmallChest) {
        chests.push_back({slot, *kind, outdoor});
      }
    }
  }
  return chests;
}

bool Used(const ForeignMemory& game, const Chest& chest) {
  return game.ReadInt16(chest.address) == 1;
}

// Taken: every chest but the outdoor big ones, which the game opens with the player's key.
bool AllTaken(const ForeignMemory& game) {
  const std::vector<Chest> chests = Chests(game);
  for (const Chest& chest : chests) {
    const bool expected = !(chest.outdoor && chest.kind == kBigChest);
    if (Used(game, chest) != expected) return false;
  }
  return !chests.empty();
}

constexpr std::uint32_t kDestination = 0xDC;
constexpr std::uint32_t kPosition = 0x84;
constexpr std::uint32_t kMonsters = 0xC30344;
constexpr std::uint32_t kMonsterStride = 0x2200;
constexpr std::uint32_t kMapState = 0xD8BBEC;
constexpr std::uint32_t kLeaderIndex = 0xC10CC8;
constexpr std::uint32_t kActors = 0xC05F64;
constexpr std::uint32_t kActorStride = 0x2200;
constexpr std::uint32_t kWalkingPosition = 0x9C;

std::uint32_t LeaderPosition(const ForeignMemory& game) {
  return kActors +
         static_cast<std::uint32_t>(game.ReadInt32(kLeaderIndex).value_or(0)) * kActorStride +
         kWalkingPosition;
}

std::uint32_t Outdoor(int slot) {
  return kOutdoor + static_cast<std::uint32_t>(slot) * kStride;
}

// The outdoor slot of the first exit that leads somewhere and has a place on the map.
std::optional<std::uint32_t> UsableExit(const ForeignMemory& game) {
  for (int s = 0; s < 101; ++s) {
    const std::uint32_t slot = Outdoor(s);
    const auto kind = game.ReadByte(slot + kKind);
    if (kind != 0 && kind != 14 && kind != 25) continue;
    if (game.ReadInt32(slot + kDestination).value_or(0) <= 0) continue;
    if (game.ReadFloat(slot + kPosition).value_or(0) == 0) continue;
    return slot;
  }
  return std::nullopt;
}

class SimMapTest : public testing::Test {};

TEST_F(SimMapTest, TheMapHoldsEveryKindOfObjectAndMonstersThatWalkIt) {
  SimProcess sim({"--hidden"}, "");
  const ForeignMemory game(sim.pid());
  std::set<int> outdoorKinds;
  for (int s = 0; s < 101; ++s) outdoorKinds.insert(game.ReadByte(Outdoor(s) + kKind).value());
  for (int kind : {0, 14, 25, 24, 26, 41, 12, 19, 23, 29, 42, 7}) {
    EXPECT_TRUE(outdoorKinds.count(kind)) << kind;
  }
  std::set<int> indoorKinds;
  for (int s = 0; s < 21; ++s) {
    indoorKinds.insert(
        game.ReadByte(kIndoor + static_cast<std::uint32_t>(s) * kStride + kKind).value());
  }
  for (int kind : {24, 26, 41, 42}) EXPECT_TRUE(indoorKinds.count(kind)) << kind;
  EXPECT_TRUE(UsableExit(game));
  EXPECT_EQ(game.ReadInt32(kMapState), 2);
  int present = 0;
  for (int r = 0; r <= 50; ++r) {
    const auto flag = game.ReadByte(kMonsters + static_cast<std::uint32_t>(r) * kMonsterStride);
    ASSERT_TRUE(flag == 0 || flag == 1) << r;
    present += *flag;
  }
  EXPECT_GT(present, 0);
  EXPECT_LT(present, 51);
}

TEST_F(SimMapTest, AMapChangeBringsNewTablesAndANewPlaceForTheParty) {
  SimProcess sim({"--hidden"}, "");
  const ForeignMemory game(sim.pid());
  const auto exitBefore = game.ReadFloat(*UsableExit(game) + kPosition);
  const auto leaderBefore = game.ReadFloat(LeaderPosition(game));
  ASSERT_TRUE(game.WriteInt16(Outdoor(1), 1));  // a chest taken on the old map

  EXPECT_EQ(sim.Command("map 1"), "ok");
  EXPECT_NE(game.ReadFloat(*UsableExit(game) + kPosition), exitBefore);
  EXPECT_NE(game.ReadFloat(LeaderPosition(game)), leaderBefore);
  EXPECT_EQ(game.ReadInt16(Outdoor(1)), 0);
  for (const char* bad : {"map -1", "map x", "map"}) {
    EXPECT_EQ(sim.Command(bad).rfind("error", 0), 0u) << bad;
  }
}

// The running game takes the leader through an exit the editor has put it on.
TEST_F(SimMapTest, ALeaderStandingOnAnExitGoesThroughItWhileTheGameRuns) {
  SimProcess sim({"--hidden", "--running"}, "");
  const ForeignMemory game(sim.pid());
  const std::uint32_t exit = *UsableExit(game);
  const float exitX = *game.ReadFloat(exit + kPosition);
  const std::uint32_t leader = LeaderPosition(game);
  ASSERT_TRUE(game.WriteFloat(leader, exitX));
  ASSERT_TRUE(game.WriteFloat(leader + 8, *game.ReadFloat(exit + kPosition + 8)));
  EXPECT_TRUE(Eventually([&] { return game.ReadFloat(exit + kPosition) != exitX; },
                         test_support::kShowLimit));
  EXPECT_NE(game.ReadFloat(leader), exitX);
}

using MapE2E = test_support::EditorE2ETest;

TEST_F(MapE2E, TakingAllChestsMarksEveryChestOfTheCurrentMapUsed) {
  SimProcess sim({}, xvfb->display());
  const ForeignMemory game(sim.pid());
  ASSERT_GE(Chests(game).size(), 5u);
  for (const Chest& chest : Chests(game)) ASSERT_FALSE(Used(game, chest));

  EditorUi editor(xvfb->display());
  ASSERT_TRUE(editor.ShowPage("地图物品")) << editor.Dump();
  const test_support::UiQuery takeAll{"得到所有物品", "push button", "地图物品读取●修改●得到"};
  ASSERT_TRUE(editor.Find(takeAll)) << editor.Dump();

  // The click acts once the editor has attached, so it is repeated until it lands.
  EXPECT_TRUE(Eventually(
      [&] {
        editor.Click(takeAll);
        return Eventually([&] { return AllTaken(game); }, 1500ms);
      },
      test_support::kLandLimit));

  // A new map brings new, untouched chests; the same button takes them.
  ASSERT_EQ(sim.Command("map 1"), "ok");
  for (const Chest& chest : Chests(game)) ASSERT_FALSE(Used(game, chest));
  editor.Click(takeAll);
  EXPECT_TRUE(Eventually([&] { return AllTaken(game); }, test_support::kShowLimit));
}

}  // namespace
