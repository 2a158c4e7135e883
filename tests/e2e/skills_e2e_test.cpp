// The skills page driven as a person would: the page "技能装备" opened, member 3 chosen, an item
// put into one of the member's equipment slots, and the three words of that slot read from the
// simulated game with the test's own reader.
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

// Member slot 2 (member 3): record at 0xC04618 + 2 * 0x580; equipment slots from +0xDC, 12 bytes
// each: item id, 1 when present, the item's record in the item table (800 bytes a record).
constexpr std::uint32_t kMemberThreeSlotTwo = 0xC04618 + 2 * 0x580 + 0xDC + 12;
constexpr std::uint32_t kItemTable = 0x9D73B8;
constexpr std::uint32_t kItemRecordSize = 800;
constexpr int kItemRow = 3;  // the fourth entry of the equipment list
constexpr std::uint32_t kSwordScreen = 0xDE5F92;
constexpr std::uint32_t kFlyingScreen = 0xDE625A;

constexpr char kGroup[] = "人物技能装备修改";

using SkillsE2E = test_support::EditorE2ETest;

TEST_F(SkillsE2E, AnItemEquippedToMemberThreeLandsAsTheSlotsThreeWords) {
  SimProcess sim({}, xvfb->display());
  const ForeignMemory game(sim.pid());
  const auto itemId = game.ReadInt32(kItemTable + kItemRow * kItemRecordSize);
  ASSERT_TRUE(itemId.has_value());
  ASSERT_NE(game.ReadInt32(kMemberThreeSlotTwo), itemId) << "the slot must change";
  EditorUi editor(xvfb->display());
  ASSERT_TRUE(editor.ShowPage("技能装备")) << editor.Dump();

  // Member 3: open the member list, two down, take it.
  ASSERT_TRUE(editor.Click({"人物", "combo box", kGroup})) << editor.Dump();
  ASSERT_TRUE(editor.Keys({"Home", "Down", "Down", "Return"}));

  // The slot is written once the editor has attached, so the choice is repeated until it lands.
  const bool written = Eventually(
      [&] {
        editor.Click({"人物装备2", "combo box", kGroup});
        editor.Keys({"Home", "Down", "Down", "Down", "Return"});
        return Eventually([&] { return game.ReadInt32(kMemberThreeSlotTwo) == itemId; }, 1500ms);
      },
      test_support::kLandLimit);
  ASSERT_TRUE(written) << "slot reads " << game.ReadInt32(kMemberThreeSlotTwo).value_or(-1) << "\n"
                       << editor.Dump();
  EXPECT_EQ(game.ReadInt32(kMemberThreeSlotTwo + 4), 1);
  EXPECT_EQ(game.ReadInt32(kMemberThreeSlotTwo + 8),
            static_cast<std::int32_t>(kItemTable + kItemRow * kItemRecordSize));
  // Member 1's same slot is untouched.
  EXPECT_NE(game.ReadInt32(kMemberThreeSlotTwo - 2 * 0x580), itemId);

  // The flying screen from both flags off: one click switches both on.
  ASSERT_TRUE(game.WriteByte(kSwordScreen, 0));
  ASSERT_TRUE(game.WriteByte(kFlyingScreen, 0));
  ASSERT_TRUE(editor.Click({"御剑界面开启", "check box", "魔剑技修改"}));
  EXPECT_TRUE(
      Eventually([&] { return game.ReadByte(kFlyingScreen) == 1; }, test_support::kShowLimit));
  EXPECT_EQ(game.ReadByte(kSwordScreen), 1);
  EXPECT_TRUE(Eventually(
      [&] {
        const auto box = editor.Find({"魔剑界面开启", "check box", "魔剑技修改"}, 0ms);
        return box && box->checked == true;
      },
      test_support::kShowLimit));
}

}  // namespace
