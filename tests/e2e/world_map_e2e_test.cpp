// The world map in the running editor: choosing "御剑全开重复前往√√" in the state selector opens
// all 38 places to travel in the simulated game, read with the test's own reader.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>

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

constexpr std::uint32_t kWorldMapFlags = 0xDBA014;  // int32 per place
constexpr int kPlaceCount = 38;
constexpr std::uint32_t kSwordFlyingScreen = 0xDE625A;  // byte

int PlacesOpenToTravel(const ForeignMemory& game) {
  int open = 0;
  for (int place = 0; place < kPlaceCount; ++place) {
    if (game.ReadInt32(kWorldMapFlags + 4 * place) == 2) ++open;
  }
  return open;
}

TEST(WorldMapE2E, StateFourOpensEveryPlaceInTheGame) {
  if (!XvfbServer::Installed()) GTEST_SKIP() << "Xvfb is not installed";
  if (const auto reason = EditorUi::Unavailable()) GTEST_SKIP() << *reason;
  XvfbServer xvfb;
  SimProcess sim({}, xvfb.display());
  const ForeignMemory game(sim.pid());
  ASSERT_LT(PlacesOpenToTravel(game), kPlaceCount);

  EditorUi editor(xvfb.display());
  ASSERT_TRUE(editor.ShowPage("其它修改")) << editor.Dump();
  // The state is written once the editor has attached; the choice is repeated until it lands.
  const bool opened = Eventually(
      [&] {
        if (!editor.Click({"地点状态", "combo box", "大地图"})) return false;
        editor.Keys({"Home", "Down", "Down", "Down", "Down", "Return"});
        return Eventually([&] { return PlacesOpenToTravel(game) == kPlaceCount; }, 1500ms);
      },
      test_support::kLandLimit);
  EXPECT_TRUE(opened) << PlacesOpenToTravel(game) << " places open\n" << editor.Dump();
  EXPECT_EQ(game.ReadByte(kSwordFlyingScreen), 1);
}

}  // namespace
