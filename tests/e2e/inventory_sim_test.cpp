// The simulated game's inventory and monster register seen from outside: both arrays start in
// the game's own heap block with a few entries, the register switch is off, and loading the save
// moves arrays that an editor pointed elsewhere back into that block. Addresses are written from
// the game's documented layout, apart from the simulated game's constants.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "foreign_memory.h"
#include "sim_process.h"

namespace {

using test_support::ForeignMemory;
using test_support::SimProcess;

constexpr std::uint32_t kInventoryBegin = 0xC05F34;
constexpr std::uint32_t kInventoryEnd = 0xC05F38;
constexpr std::uint32_t kRegisterBegin = 0xC05F24;
constexpr std::uint32_t kRegisterEnd = 0xC05F28;
constexpr std::uint32_t kInventoryArea = 0x999B00;
constexpr std::uint32_t kItemTable = 0x9D73B8;
constexpr std::uint32_t kItemStride = 800;
constexpr std::uint32_t kRegisterSwitch = 0xDE5F93;

class InventorySimTest : public testing::Test {
 protected:
  std::uint32_t Read(std::uint32_t address) const {
    return static_cast<std::uint32_t>(game_.ReadInt32(address).value_or(-1));
  }

  SimProcess sim_{{"--no-window"}, ""};
  ForeignMemory game_{sim_.pid()};
};

TEST_F(InventorySimTest, TheInventoryStartsInTheGamesHeapWithItemsWhoseRecordsCarryTheirIds) {
  const std::uint32_t begin = Read(kInventoryBegin);
  const std::uint32_t end = Read(kInventoryEnd);
  ASSERT_GT(end, begin);
  EXPECT_EQ((end - begin) % 12, 0u);
  const std::uint32_t entries = (end - begin) / 12;
  EXPECT_GE(entries, 3u);
  EXPECT_FALSE(begin >= kInventoryArea && begin < kInventoryArea + 0x1500);
  for (std::uint32_t i = 0; i < entries; ++i) {
    const std::uint32_t entry = begin + i * 12;
    const std::int32_t id = static_cast<std::int32_t>(Read(entry));
    const std::uint32_t record = Read(entry + 8);
    EXPECT_GT(static_cast<std::int32_t>(Read(entry + 4)), 0);
    ASSERT_GE(record, kItemTable);
    EXPECT_EQ((record - kItemTable) % kItemStride, 0u);
    // The item record starts with the item's id.
    EXPECT_EQ(game_.ReadInt32(record), id);
  }

  const std::uint32_t registerBegin = Read(kRegisterBegin);
  const std::uint32_t registerEnd = Read(kRegisterEnd);
  EXPECT_GT(registerEnd, registerBegin);
  EXPECT_EQ(game_.ReadByte(kRegisterSwitch), 0);
}

TEST_F(InventorySimTest, LoadingTheSaveMovesBothArraysBackIntoTheHeap) {
  const std::uint32_t begin = Read(kInventoryBegin);
  const std::uint32_t end = Read(kInventoryEnd);
  const std::uint32_t registerBegin = Read(kRegisterBegin);
  const std::uint32_t registerEnd = Read(kRegisterEnd);
  const auto saved = game_.ReadBytes(begin, end - begin);
  ASSERT_TRUE(saved);

  // As an editor would: the arrays elsewhere, emptied.
  ASSERT_TRUE(game_.WriteInt32(kInventoryBegin, static_cast<std::int32_t>(kInventoryArea)));
  ASSERT_TRUE(game_.WriteInt32(kInventoryEnd, static_cast<std::int32_t>(kInventoryArea)));
  ASSERT_TRUE(game_.WriteInt32(kRegisterEnd, static_cast<std::int32_t>(registerBegin)));
  ASSERT_TRUE(game_.WriteInt32(begin + 4, 777));

  EXPECT_EQ(sim_.Command("loadsave"), "ok");
  EXPECT_EQ(Read(kInventoryBegin), begin);
  EXPECT_EQ(Read(kInventoryEnd), end);
  EXPECT_EQ(Read(kRegisterBegin), registerBegin);
  EXPECT_EQ(Read(kRegisterEnd), registerEnd);
  EXPECT_EQ(game_.ReadBytes(begin, end - begin), saved);
}

}  // namespace
