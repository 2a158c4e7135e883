// The simulated game's member skills, synthesis tables, equipment, magic sword and recipes seen
// from outside: the values lie where the game keeps them and refer to things the game knows.
// Addresses and offsets are written from the game's documented layout, apart from the simulated
// game's constants.
#include <gtest/gtest.h>

#include <cstdint>

#include "foreign_memory.h"
#include "sim_process.h"

namespace {

using test_support::ForeignMemory;
using test_support::SimProcess;

// Equipment and skill blocks both repeat at this stride, one per member. Slot 3 of member 2 is at
// 0xC046F4 + 2 * 0x580 + 3 * 12 = 0xC05218.
constexpr std::uint32_t kMemberStride = 0x580;
constexpr std::uint32_t kSkillBlock = 0xC047A8;
constexpr std::uint32_t kEquipment = 0xC046F4;
constexpr std::uint32_t kItemTable = 0x9D73B8;
constexpr std::uint32_t kItemStride = 800;
constexpr std::uint32_t kSynthesisChances = 0xC01FB0;
constexpr std::uint32_t kSynthesisPointer = 0xDC0DE4;

TEST(SimSkills, EquipmentSlotsHoldItemsOfTheItemTableOrNothing) {
  SimProcess sim({"--no-window"}, "");
  const ForeignMemory game(sim.pid());
  int worn = 0;
  for (std::uint32_t m = 0; m < 5; ++m) {
    for (std::uint32_t s = 0; s < 6; ++s) {
      const std::uint32_t at = kEquipment + m * kMemberStride + s * 12;
      // A slot is three 32-bit words: id, presence and record address. A failed read of the id
      // gives -1, so it is not mistaken for an empty slot.
      const std::int32_t id = game.ReadInt32(at).value_or(-1);
      const std::int32_t present = game.ReadInt32(at + 4).value_or(-1);
      const auto record = static_cast<std::uint32_t>(game.ReadInt32(at + 8).value_or(-1));
      if (id == 0) {
        EXPECT_EQ(present, 0);
        EXPECT_EQ(record, 0u);
        continue;
      }
      ++worn;
      EXPECT_EQ(present, 1);
      // The address must fall on the start of a record, a whole number of strides from the table;
      // it is asserted because the next check reads through it.
      ASSERT_EQ((record - kItemTable) % kItemStride, 0u) << m << " " << s;
      EXPECT_EQ(game.ReadInt32(record), id) << "the record is the item's own";
    }
  }
  // Keeps the test from passing on empty slots alone: at least 21 of the 30 must be filled.
  EXPECT_GT(worn, 20);
}

TEST(SimSkills, SkillsLevelsAndChancesAreInTheirRanges) {
  SimProcess sim({"--no-window"}, "");
  const ForeignMemory game(sim.pid());
  for (std::uint32_t m = 0; m < 5; ++m) {
    const std::uint32_t block = kSkillBlock + m * kMemberStride;
    EXPECT_NE(game.ReadInt32(block).value_or(0), 0) << "a first special skill";
    for (std::uint32_t i = 0; i < 48; ++i) {
      // The fallback 9 lies above the limit, so an unreadable level fails too.
      EXPECT_LE(game.ReadByte(block + 0x140 + i).value_or(9), 3) << m << " " << i;
    }
    for (std::uint32_t p = 0; p < 8; ++p) {
      // Chances are stored by row, not in the member blocks: each row of 0x14 bytes holds five
      // floats, one per member. Row 2, member 3 is at 0x28 + 0xC = 0x34 from the start.
      const float chance = game.ReadFloat(kSynthesisChances + p * 0x14 + m * 4).value_or(-1);
      EXPECT_GE(chance, 0.0f);
      EXPECT_LE(chance, 1.0f);
    }
  }
}

TEST(SimSkills, TheRecipesLieBehindTheTwoPointers) {
  SimProcess sim({"--no-window"}, "");
  const ForeignMemory game(sim.pid());
  const auto owner = static_cast<std::uint32_t>(game.ReadInt32(kSynthesisPointer).value_or(0));
  // The second pointer is read at an offset from the first. A failed read at either step becomes
  // 0, and the assertion stops the test before recipe addresses are built on a null table.
  const auto table = static_cast<std::uint32_t>(game.ReadInt32(owner + 0x2AFBC).value_or(0));
  ASSERT_NE(table, 0u);
  for (std::uint32_t r = 0; r < 8; ++r) {
    const std::uint32_t recipe = table + 0x3A0 + r * 0x12C;
    // Kept as an optional so that a failed read is reported apart from a product that is not
    // positive.
    const auto product = game.ReadInt32(recipe);
    ASSERT_TRUE(product.has_value()) << r;
    EXPECT_GT(*product, 0) << r;
    EXPECT_GT(game.ReadInt32(recipe + 0x104).value_or(0), 0) << r;
    EXPECT_GT(game.ReadInt32(recipe + 0x108).value_or(0), 0) << r;
    // Zero is allowed here, unlike in the fields above, so the fallback has to be -1 for a failed
    // read to fail.
    EXPECT_GE(game.ReadInt32(recipe + 0x10C).value_or(-1), 0) << r;
  }
}

}  // namespace
