// "全部物品＝99" in the running editor against the running simulated game: every item of the
// catalog ends up in the game's inventory with count 99, read with the test's own reader. Then
// the game loads its save (the inventory goes back to the game's small heap block) and the
// button is pressed again: the editor takes the inventory over again before appending.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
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

constexpr std::uint32_t kInventoryBegin = 0xC05F34;
constexpr std::uint32_t kInventoryEnd = 0xC05F38;
constexpr std::uint32_t kInventoryArea = 0x999B00;
constexpr int kCatalogItems = 408;

class InventoryE2E : public test_support::EditorE2ETest {
 protected:
  // Entries whose count is 99, when the inventory lies in the takeover area; -1 otherwise.
  static int EntriesAt99(const ForeignMemory& game) {
    const auto begin = game.ReadInt32(kInventoryBegin);
    const auto end = game.ReadInt32(kInventoryEnd);
    if (!begin || !end || static_cast<std::uint32_t>(*begin) != kInventoryArea) return -1;
    const auto bytes = game.ReadBytes(kInventoryArea, static_cast<std::size_t>(*end - *begin));
    if (!bytes) return -1;
    int at99 = 0;
    for (std::size_t at = 0; at + 12 <= bytes->size(); at += 12) {
      std::int32_t count = 0;
      for (int b = 3; b >= 0; --b) count = (count << 8) | (*bytes)[at + 4 + b];
      if (count == 99) ++at99;
    }
    return static_cast<int>(bytes->size() / 12) == kCatalogItems ? at99 : -1;
  }
};

TEST_F(InventoryE2E, AllItemsToNinetyNineFillsTheGamesInventoryAlsoAfterALoadedSave) {
  SimProcess sim({}, xvfb->display());
  const ForeignMemory game(sim.pid());
  EditorUi editor(xvfb->display());
  ASSERT_TRUE(editor.ShowPage("物品剧情")) << editor.Dump();
  const test_support::UiQuery button{"全部物品＝99", "push button", "物品数量修改"};
  ASSERT_TRUE(editor.Find(button)) << editor.Dump();

  // The button does its work once the editor has attached: pressed until it has.
  const auto pressUntilFull = [&] {
    return Eventually(
        [&] {
          editor.Click(button);
          return Eventually([&] { return EntriesAt99(game) == kCatalogItems; }, 1500ms);
        },
        test_support::kLandLimit);
  };
  EXPECT_TRUE(pressUntilFull()) << "entries at 99: " << EntriesAt99(game);

  ASSERT_EQ(sim.Command("loadsave"), "ok");
  ASSERT_NE(static_cast<std::uint32_t>(game.ReadInt32(kInventoryBegin).value_or(0)),
            kInventoryArea);
  EXPECT_TRUE(pressUntilFull()) << "entries at 99 after the loaded save: " << EntriesAt99(game);
}

}  // namespace
