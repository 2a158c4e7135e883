// The simulated game's item, skill and combo records seen from outside, for the record pages:
// every item type is there, weapons carry their poison, raise/lower and status effects with a
// chance at the slot the item page reads, corpses carry a recipe, treasures a further effect,
// and skills and combos vary in the fields their pages show. Offsets are the game's documented
// layout, written apart from the simulated game's constants.

#include <gtest/gtest.h>

#include <cstdint>
#include <set>

#include "foreign_memory.h"
#include "sim_process.h"

namespace {

using test_support::ForeignMemory;
using test_support::SimProcess;

// Record r starts at kItemTable + r * kItemStride, so record 2 lies 1600 bytes in. The skill and
// combo tables are walked in the same way with their own strides.
constexpr std::uint32_t kItemTable = 0x9D73B8;
constexpr std::uint32_t kItemStride = 800;
constexpr int kItems = 408;
constexpr std::uint32_t kSkillTable = 0x99F934;
constexpr std::uint32_t kSkillStride = 0x2F8;
constexpr int kSkills = 187;
constexpr std::uint32_t kComboTable = 0xA38E38;
constexpr std::uint32_t kComboStride = 0x278;

constexpr int kWeapon = 11;
constexpr int kCorpse = 12;
constexpr int kTreasure = 3;

TEST(SimRecordVariety, ItemRecordsShowEveryPartOfTheItemPage) {
  SimProcess sim({"--no-window"}, "");
  const ForeignMemory game(sim.pid());
  std::set<int> types;
  int poisoning = 0, changing = 0, statusing = 0, recipes = 0, further = 0;
  for (int r = 0; r < kItems; ++r) {
    const std::uint32_t record = kItemTable + static_cast<std::uint32_t>(r) * kItemStride;
    // One read copies the whole record, so the lambdas below index local bytes. The assertion must
    // come first, because they dereference the optional unchecked.
    const auto bytes = game.ReadBytes(record, kItemStride);
    ASSERT_TRUE(bytes) << r;
    const auto byte = [&](std::uint32_t offset) { return (*bytes)[offset]; };
    const auto int16 = [&](std::uint32_t offset) {
      // Joins two bytes with the low one first. The cast back to 16 bits restores the sign: FF FF
      // becomes -1, which the `> 0` tests reject.
      return static_cast<std::int16_t>(byte(offset) | byte(offset + 1) << 8);
    };
    const int type = byte(0x264);
    types.insert(type);
    if (type == kWeapon) {
      for (std::uint32_t k = 0; k < 5; ++k) {
        // Flag k and its 16-bit chance sit in separate arrays, so a weapon counts only when both
        // agree on the same k.
        if (byte(0x29C + k) == 1 && int16(0x2BC + 2 * k) > 0) ++poisoning;
      }
      for (std::uint32_t j = 0; j < 4; ++j) {
        // Reads two neighbouring flag bytes as one number: 01 00 gives 1 and 00 01 gives 256. Each
        // flag has its own chance word, the second two bytes after the first. With both flags set
        // the value is 257 and neither branch counts it.
        const std::int16_t pair = int16(0x2A1 + 2 * j);
        if (pair == 1 && int16(0x2C6 + 4 * j) > 0) ++changing;
        if (pair == 256 && int16(0x2C8 + 4 * j) > 0) ++changing;
      }
      for (std::uint32_t k = 0; k < 12; ++k) {
        if (byte(0x2A9 + k) == 1 && int16(0x2D6 + 2 * k) > 0) ++statusing;
      }
    } else {
      // These 25 bytes are the 5, 8 and 12 flags read above for weapons; in a record of another
      // type they must all be zero.
      for (std::uint32_t k = 0x29C; k < 0x2B5; ++k) EXPECT_EQ(byte(k), 0) << r;
    }
    if (type == kCorpse && game.ReadInt32(record + 0x308).value_or(0) != 0) ++recipes;
    if (type == kTreasure) {
      // The comparison adds 0 or 1, so one record can add up to four, and negative values count
      // too.
      for (std::uint32_t k = 0; k < 4; ++k) further += int16(0x2F2 + 2 * k) != 0;
    }
  }
  // Set equality fails on a missing type and also on one outside 1 to 12.
  EXPECT_EQ(types, (std::set<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}));
  EXPECT_GT(poisoning, 0);
  EXPECT_GT(changing, 0);
  EXPECT_GT(statusing, 0);
  EXPECT_GT(recipes, 0);
  EXPECT_GT(further, 0);
}

TEST(SimRecordVariety, SkillsAndCombosVaryInWhatTheirPagesShow) {
  SimProcess sim({"--no-window"}, "");
  const ForeignMemory game(sim.pid());
  std::set<int> ranges, specials, shenCosts;
  int duals = 0;
  for (int k = 0; k < kSkills; ++k) {
    const std::uint32_t name = kSkillTable + static_cast<std::uint32_t>(k) * kSkillStride;
    // A failed read puts in the fallback, which adds at most one distinct value to a set however
    // often it happens.
    ranges.insert(game.ReadByte(name + 0x225).value_or(255));
    specials.insert(game.ReadByte(name + 0x226).value_or(255));
    shenCosts.insert(game.ReadInt32(name + 0x298).value_or(-1));
    if (game.ReadInt32(name + 0x2B8).value_or(0) != 0) ++duals;
  }
  EXPECT_GE(ranges.size(), 4u);
  EXPECT_GE(specials.size(), 5u);
  EXPECT_GE(shenCosts.size(), 10u);
  EXPECT_GT(duals, 0);

  std::set<std::int32_t> conditions, participants;
  for (int k = 0; k < 10; ++k) {
    const std::uint32_t record = kComboTable + static_cast<std::uint32_t>(k) * kComboStride;
    for (std::uint32_t r = 0; r < 4; ++r) {
      // The fallback is -2 because -1 is looked for below: a failed read must not pass for a
      // stored -1.
      conditions.insert(game.ReadInt32(record + 0x40 + 4 * r).value_or(-2));
      participants.insert(game.ReadInt32(record + 0x24 + 4 * r).value_or(-2));
    }
  }
  EXPECT_TRUE(conditions.count(-1)) << "no condition is stored as -1";
  EXPECT_GE(participants.size(), 4u);
}

}  // namespace
