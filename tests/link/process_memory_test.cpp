/*
 * Checks the typed reads and writes of ProcessMemory against FakeGameMemory, without a real
 * process. A test maps a region, plants bytes with the Poke calls, goes through ProcessMemory, and
 * then looks at the fake's bytes, its log of writes or its count of bytes read. A failed read
 * gives the caller's fallback or a default, a failed write gives 0, and a successful write gives
 * 1. The last test uses the same path for IsInBattle.
 */
#include "link/process_memory.h"

#include <gtest/gtest.h>

#include "fake_game_memory.h"

namespace {

constexpr int32_t kGame = 4242;
constexpr uint32_t kBase = 0x00C04000;
constexpr uint32_t kSize = 0x1000;

// The one mapped region runs from 0xC04000 up to, not including, 0xC05000, so address 0x1000 in
// the tests below is unmapped.
class ProcessMemoryTest : public testing::Test {
 protected:
  ProcessMemoryTest() { fake.Map(kBase, kSize); }
  FakeGameMemory fake;
  // Must stay below fake: members are built in declaration order, and this one is built from fake.
  ProcessMemory memory{fake};
};

TEST_F(ProcessMemoryTest, ReadsGiveTheirFallbacksOnUnmappedMemory) {
  EXPECT_EQ(memory.ReadInt32(kGame, 0x1000), -1);
  EXPECT_EQ(memory.ReadInt32(kGame, 0x1000, 5), 5);
  EXPECT_EQ(memory.ReadInt16(kGame, 0x1000), -1);
  EXPECT_EQ(memory.ReadInt16(kGame, 0x1000, 0x12345), 0x2345);  // fallback taken as 16 bits
  EXPECT_EQ(memory.ReadByte(kGame, 0x1000), 0);
  EXPECT_EQ(memory.ReadFloat(kGame, 0x1000), -1.0f);
  EXPECT_EQ(memory.ReadRegionText(kGame, 0x1000), "");
}

TEST_F(ProcessMemoryTest, ValuesAreLittleEndianWithTheirSignedness) {
  // The length 9 is given because the literal holds a zero byte, which would otherwise end the
  // string. FF FF reads as -1, 00 80 as 0x8000 or -32768, and 78 56 34 12 as 0x12345678, here from
  // an odd address.
  fake.PokeBytes(kBase, std::string("\xFF\xFF\x00\x80\xFE\x78\x56\x34\x12", 9));
  EXPECT_EQ(memory.ReadInt16(kGame, kBase), -1);
  EXPECT_EQ(memory.ReadInt16(kGame, kBase + 2), -32768);
  EXPECT_EQ(memory.ReadByte(kGame, kBase + 4), 0xFE);
  EXPECT_EQ(memory.ReadInt32(kGame, kBase + 5), 0x12345678);
  EXPECT_EQ(memory.ReadInt32(kGame, kBase), static_cast<int32_t>(0x8000FFFF));
  fake.PokeFloat(kBase + 16, 3725.6f);
  EXPECT_FLOAT_EQ(memory.ReadFloat(kGame, kBase + 16), 3725.6f);
}

TEST_F(ProcessMemoryTest, WritesPutExactlyTheirWidth) {
  fake.PokeBytes(kBase, std::string(8, '\x55'));
  EXPECT_EQ(memory.WriteInt16(kGame, kBase, 0x12345678), 1);
  EXPECT_EQ(memory.WriteByte(kGame, kBase + 2, 0x1FF), 1);
  // 0x12345678 keeps its low half 0x5678, stored as 78 56, and 0x1FF keeps FF; the fourth byte is
  // still the 0x55 filler, so neither write ran over.
  EXPECT_EQ(fake.PeekBytes(kBase, 4), std::string("\x78\x56\xFF\x55", 4));
  EXPECT_EQ(memory.WriteInt32(kGame, kBase + 4, -2), 1);
  EXPECT_EQ(fake.Peek32(kBase + 4), -2);
  EXPECT_EQ(memory.WriteFloat(kGame, kBase + 8, 1000.0f), 1);
  EXPECT_EQ(fake.PeekFloat(kBase + 8), 1000.0f);
}

TEST_F(ProcessMemoryTest, WriteTextAddsOneTerminatorAndLeavesTheRest) {
  fake.PokeBytes(kBase, "xyzw");
  EXPECT_EQ(memory.WriteText(kGame, kBase, "ab"), 1);
  // Text and terminator must go out as one write of three bytes, so the text never stands in the
  // game without its zero.
  ASSERT_EQ(fake.writes().size(), 1u);
  EXPECT_EQ(fake.writes()[0].bytes, std::string("ab\0", 3));
  EXPECT_EQ(fake.PeekBytes(kBase, 4), std::string("ab\0w", 4));
}

TEST_F(ProcessMemoryTest, WriteBytesHonoursItsLength) {
  EXPECT_EQ(memory.WriteBytes(kGame, kBase, "abcd"), 1);
  EXPECT_EQ(memory.WriteBytes(kGame, kBase + 8, "wxyz", 2), 1);
  EXPECT_EQ(fake.PeekBytes(kBase, 12), std::string("abcd\0\0\0\0wx\0\0", 12));
  // A length beyond the bytes given would send stray memory: refused, nothing written.
  EXPECT_EQ(memory.WriteBytes(kGame, kBase, "ab", 3), 0);
  EXPECT_EQ(fake.writes().size(), 2u);
}

TEST_F(ProcessMemoryTest, FailuresWriteNothing) {
  const struct {
    const char* what;
    int32_t pid;
    uint32_t address;
  } cases[] = {
      {"pid 0 (no game)", 0, kBase},
      {"unmapped", kGame, 0x1000},
      {"runs past the region's end", kGame, kBase + kSize - 2},
      {"runs past 0xFFFFFFFF", kGame, 0xFFFFFFFE},
  };
  // The third address is 0xC04FFE, where two of the four bytes are mapped: such a write must fail
  // whole.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(memory.WriteInt32(c.pid, c.address, 7), 0);
    EXPECT_EQ(memory.ReadInt32(c.pid, c.address), -1);
  }
  EXPECT_TRUE(fake.writes().empty());
  // From here even the mapped kBase fails, as for a game that has exited.
  fake.SetGone(true);
  EXPECT_EQ(memory.WriteInt32(kGame, kBase, 7), 0);
  EXPECT_EQ(memory.ReadInt32(kGame, kBase, 9), 9);
}

TEST_F(ProcessMemoryTest, RegionTextStopsAtZeroOrTheRegionsEnd) {
  fake.PokeBytes(kBase + kSize - 16, "V1.04");
  EXPECT_EQ(memory.ReadRegionText(kGame, kBase + kSize - 16), "V1.04");
  fake.PokeBytes(kBase + kSize - 3, "abc");  // no terminator before the end
  EXPECT_EQ(memory.ReadRegionText(kGame, kBase + kSize - 3), "abc");
  EXPECT_EQ(memory.ReadRegionText(0, kBase + kSize - 16), "");
}

TEST(RegionText, ReadsBoundedChunksOfALargeRegion) {
  FakeGameMemory fake;
  ProcessMemory memory(fake);
  fake.Map(0x01000000, 16 << 20);
  fake.PokeBytes(0x01000000, "V1.04");
  EXPECT_EQ(memory.ReadRegionText(kGame, 0x01000000), "V1.04");
  // The counter adds up over reads, so this check has to come before the longer texts below.
  EXPECT_LE(fake.bytesRead(), 4096u);
  // A text that spans several chunks comes back whole.
  const std::string long_text(10000, 'x');
  fake.PokeBytes(0x01000000, long_text);
  EXPECT_EQ(memory.ReadRegionText(kGame, 0x01000000), long_text);
  // A short text that runs over a page boundary inside the region comes back whole too.
  fake.PokeBytes(0x01001000 - 3, std::string("page\0", 5));
  // The text starts at 0x01000FFD, with "pag" before the boundary and "e" after it. Its own zero
  // is needed, since the x's of the long text still follow.
  EXPECT_EQ(memory.ReadRegionText(kGame, 0x01001000 - 3), "page");
}

TEST(InBattle, OnlyGameModeSixIsABattle) {
  FakeGameMemory fake;
  ProcessMemory memory(fake);
  EXPECT_FALSE(IsInBattle(memory, kGame));  // unreadable
  fake.Map(0xDBD000, 0x1000);
  fake.Poke32(0xDBD898, 6);
  EXPECT_TRUE(IsInBattle(memory, kGame));
  // Pid 0 gives false even though the fake holds a 6 at the mode's address.
  EXPECT_FALSE(IsInBattle(memory, 0));
  fake.Poke32(0xDBD898, 1);
  EXPECT_FALSE(IsInBattle(memory, kGame));
}

}  // namespace
