#include "link/tick_snapshot.h"

#include <gtest/gtest.h>

#include "fake_game_memory.h"
#include "link/process_memory.h"

namespace {

constexpr int32_t kGame = 4242;
constexpr uint32_t kBlock = 0xC00000;
constexpr uint32_t kPage = 0xC04000;

class TickSnapshotTest : public testing::Test {
 protected:
  void SetUp() override { fake.Map(kBlock, TickSnapshot::kBlockSize); }
  FakeGameMemory fake;
  ProcessMemory memory{fake};
};

TEST_F(TickSnapshotTest, FieldsOfOneBlockCostOneReadAndReadTheGamesValues) {
  fake.Poke32(kPage + 0x618, 999);
  fake.PokeFloat(kPage + 0x700, 2.5f);
  fake.Poke8(kPage + 0x667, 7);
  TickSnapshot snapshot(&memory);
  const int before = fake.reads();
  EXPECT_EQ(memory.ReadInt32(kGame, kPage + 0x618), 999);
  EXPECT_EQ(memory.ReadFloat(kGame, kPage + 0x700), 2.5f);
  EXPECT_EQ(memory.ReadByte(kGame, kPage + 0x667), 7);
  EXPECT_EQ(memory.ReadInt16(kGame, kPage + 0x618), 999);
  EXPECT_EQ(memory.ReadInt32(kGame, kBlock + 0x10), 0);  // another page of the same block
  EXPECT_EQ(fake.reads() - before, 1);
}

TEST_F(TickSnapshotTest, AValueAcrossTwoPagesComesWholeFromBoth) {
  fake.Poke32(kPage + TickSnapshot::kPageSize - 2, 0x11223344);
  TickSnapshot snapshot(&memory);
  EXPECT_EQ(memory.ReadInt32(kGame, kPage + TickSnapshot::kPageSize - 2), 0x11223344);
}

// Where the block around a page is not all mapped, the pages are read one by one.
TEST(TickSnapshot, PagesOfABlockThatIsNotAllMappedAreReadOneByOne) {
  FakeGameMemory fake;
  ProcessMemory memory(fake);
  fake.Map(0xC04000, 2 * TickSnapshot::kPageSize);
  fake.Poke32(0xC04FFE, 0x11223344);
  fake.Poke32(0xC05010, 6);
  TickSnapshot snapshot(&memory);
  EXPECT_EQ(memory.ReadInt32(kGame, 0xC04FFE), 0x11223344);
  EXPECT_EQ(memory.ReadInt32(kGame, 0xC05010), 6);
  EXPECT_EQ(fake.reads(), 3);  // the block, then its two pages
}

TEST(TickSnapshot, ABlockThatWasNotAllMappedIsNotTriedAgainInTheNextSnapshot) {
  FakeGameMemory fake;
  ProcessMemory memory(fake);
  fake.Map(0x1012B000, TickSnapshot::kPageSize);
  fake.Poke32(0x1012B988, 77);
  std::unordered_set<uint64_t> partlyMapped;
  {
    TickSnapshot snapshot(&memory, &partlyMapped);
    EXPECT_EQ(memory.ReadInt32(kGame, 0x1012B988), 77);
  }
  EXPECT_EQ(fake.reads(), 2);
  fake.Poke32(0x1012B988, 78);
  TickSnapshot snapshot(&memory, &partlyMapped);
  EXPECT_EQ(memory.ReadInt32(kGame, 0x1012B988), 78);
  EXPECT_EQ(fake.reads(), 3);
}

TEST_F(TickSnapshotTest, AWriteDropsThePagesSoTheNextReadSeesTheGame) {
  fake.Poke32(kPage + 0x10, 1);
  TickSnapshot snapshot(&memory);
  EXPECT_EQ(memory.ReadInt32(kGame, kPage + 0x10), 1);
  ASSERT_EQ(memory.WriteInt32(kGame, kPage + 0x10, 2), 1);
  EXPECT_EQ(memory.ReadInt32(kGame, kPage + 0x10), 2);
  fake.Poke32(kPage + 0x10, 3);  // the game itself, within the same tick: not seen
  EXPECT_EQ(memory.ReadInt32(kGame, kPage + 0x10), 2);
}

TEST_F(TickSnapshotTest, NothingOutlivesTheSnapshot) {
  {
    TickSnapshot snapshot(&memory);
    EXPECT_EQ(memory.ReadInt32(kGame, kPage), 0);
  }
  fake.Poke32(kPage, 5);
  EXPECT_EQ(memory.ReadInt32(kGame, kPage), 5);
}

// A page that cannot be read whole (here a region smaller than a page; in a game, memory that
// a pointer leads nowhere into) gives the same answers as without a snapshot.
TEST(TickSnapshot, PagesThatCannotBeReadWholeAreReadDirectly) {
  FakeGameMemory fake;
  ProcessMemory memory(fake);
  fake.Map(0xD92780, 16);
  fake.Poke32(0xD92788, 3000);
  TickSnapshot snapshot(&memory);
  EXPECT_EQ(memory.ReadInt32(kGame, 0xD92788), 3000);
  EXPECT_EQ(memory.ReadInt32(kGame, 0xD9278E), -1);  // runs past the region
  EXPECT_EQ(memory.ReadInt32(kGame, 0x500000), -1);  // unmapped
  EXPECT_EQ(memory.ReadInt32(0, 0xD92788), -1);      // no game
}

TEST_F(TickSnapshotTest, AnInnerSnapshotLeavesTheOuterInCharge) {
  TickSnapshot outer(&memory);
  EXPECT_EQ(memory.ReadInt32(kGame, kPage), 0);
  {
    TickSnapshot inner(&memory);
    fake.Poke32(kPage, 8);
    EXPECT_EQ(memory.ReadInt32(kGame, kPage), 0);
  }
  EXPECT_EQ(memory.ReadInt32(kGame, kPage), 0);  // still the outer snapshot's page
  EXPECT_EQ(fake.reads(), 1);
}

}  // namespace
