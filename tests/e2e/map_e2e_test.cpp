// The map page in the running editor beside the simulated game: "得到所有物品" marks the chests
// of the map the party is on, also after the game has changed maps. The chests are read from the
// simulated game with the test's own reader; addresses follow the game's documented layout.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "editor_ui.h"
#include "eventually.h"
#include "foreign_memory.h"
#include "sim_process.h"
#include "xvfb_server.h"

namespace {

using namespace std::chrono_literals;
using test_support::EditorUi;
using test_support::Eventually;
using test_support::ForeignMemory;
using test_support::SimProcess;
using test_support::XvfbServer;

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

class MapE2E : public testing::Test {
 protected:
  void SetUp() override {
    if (!XvfbServer::Installed()) GTEST_SKIP() << "Xvfb is not installed";
    if (const auto reason = EditorUi::Unavailable()) GTEST_SKIP() << *reason;
    xvfb = std::make_unique<XvfbServer>();
  }
  std::unique_ptr<XvfbServer> xvfb;
};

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
      20s));

  // A new map brings new, untouched chests; the same button takes them.
  ASSERT_EQ(sim.Command("map 1"), "ok");
  for (const Chest& chest : Chests(game)) ASSERT_FALSE(Used(game, chest));
  editor.Click(takeAll);
  EXPECT_TRUE(Eventually([&] { return AllTaken(game); }, 5s));
}

}  // namespace
