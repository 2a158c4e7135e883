/*
 * Checks where the skill, synthesis and equipment rules read and write in the game's memory,
 * without widgets. The reading tests poke distinct values at known addresses and compare what
 * comes back, including the addresses in the reading. The skill writing tests pass those addresses
 * on to the toggle, choose and write functions, so a ReadSkillView comes first; WriteEquipment
 * takes the member and slot instead. Counts of reads and writes catch extra traffic that the final
 * bytes alone would not show.
 */
#include "pages/skills/skill_sets_rules.h"

#include <gtest/gtest.h>

#include "fake_skills_game.h"
#include "pages/skills/equipment_rules.h"

namespace {

using G = FakeSkillsGame;

// Each view's place in the skill block as the game lays it out: ids, flags, counts, levels.
struct ViewPlace {
  int view;
  // Offsets from the member's SkillBlock. An id takes four bytes, the other three fields one byte
  // per slot: in view 3, slot 2 has its id at 0x60 + 8 = 0x68 and its flag at 0xF0 + 2 = 0xF2.
  uint32_t ids, flags, counts, levels;
  int slots;
};
constexpr ViewPlace kPlaces[] = {
    {1, 0x20, 0xE0, 0x110, 0x140, 8},  {2, 0x40, 0xE8, 0x118, 0x148, 8},
    {3, 0x60, 0xF0, 0x120, 0x150, 8},  {4, 0x80, 0xF8, 0x128, 0x158, 8},
    {5, 0xA0, 0x100, 0x130, 0x160, 8}, {6, 0xC0, 0x108, 0x138, 0x168, 8},
};

class SkillSetsRulesTest : public testing::Test {
 protected:
  G game;
};

TEST_F(SkillSetsRulesTest, EveryElementViewReadsItsOwnSlotsOfTheChosenMember) {
  constexpr int kMember = 2;
  const uint32_t block = G::SkillBlock(kMember);
  // All six views are filled before the first one is read, so a reading taken from a neighbouring
  // view gives wrong numbers: view 2 slot 3 holds id 2003 and count 23, view 3 slot 3 holds 3003
  // and 33.
  for (const ViewPlace& place : kPlaces) {
    for (int i = 0; i < 8; ++i) {
      game.fake.Poke32(block + place.ids + 4 * i, 1000 * place.view + i);
      // The set flags are 3, not 1, because a non-zero byte has to read as true.
      game.fake.Poke8(block + place.flags + i, (place.view + i) % 2 ? 3 : 0);
      game.fake.Poke8(block + place.counts + i, static_cast<uint8_t>(10 * place.view + i));
      game.fake.Poke8(block + place.levels + i, static_cast<uint8_t>((place.view + i) % 4));
    }
  }
  for (const ViewPlace& place : kPlaces) {
    SCOPED_TRACE(place.view);
    game.fake.ClearWrites();
    const int readsBefore = game.fake.reads();
    const SkillViewReading r = ReadSkillView(game.memory, game.game, place.view, kMember);
    EXPECT_EQ(game.fake.reads() - readsBefore, 1) << "one block read per view";
    EXPECT_TRUE(game.fake.writes().empty());
    EXPECT_EQ(r.slotCount, place.slots);
    EXPECT_EQ(r.addresses.ids, block + place.ids);
    EXPECT_EQ(r.addresses.flags, block + place.flags);
    EXPECT_EQ(r.addresses.counts, block + place.counts);
    EXPECT_EQ(r.addresses.levels, block + place.levels);
    for (int i = 0; i < 8; ++i) {
      EXPECT_EQ(r.ids[i], 1000 * place.view + i);
      EXPECT_EQ(r.flags[i], (place.view + i) % 2 == 1);
      EXPECT_EQ(r.counts[i], 10 * place.view + i);
      EXPECT_EQ(r.levels[i], (place.view + i) % 4);
    }
  }
}

TEST_F(SkillSetsRulesTest, TheSpecialSkillsAreSixIdsAndFlagsAtTheBlocksStart) {
  const uint32_t block = G::SkillBlock(1);
  for (int i = 0; i < 6; ++i) {
    game.fake.Poke32(block + 4 * i, 500 + i);
    // The flags follow directly after the six four-byte ids: 6 * 4 = 0x18.
    game.fake.Poke8(block + 0x18 + i, i < 3 ? 1 : 0);
  }
  const SkillViewReading r = ReadSkillView(game.memory, game.game, 0, 1);
  EXPECT_EQ(r.slotCount, 6);
  EXPECT_EQ(r.addresses.ids, block);
  EXPECT_EQ(r.addresses.flags, block + 0x18);
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(r.ids[i], 500 + i);
    EXPECT_EQ(r.flags[i], i < 3);
  }
}

TEST_F(SkillSetsRulesTest, TheSynthesisViewReadsTheMembersFlagsAndChanceColumn) {
  constexpr int kMember = 3;
  for (int p = 0; p < 8; ++p) {
    game.fake.Poke8(G::SynthesisFlag(kMember, p), p % 3 == 0 ? 1 : 0);
    // The game keeps a chance as a fraction: p = 4 stores 41 / 100 = 0.41, which must come back as
    // 41.
    game.fake.PokeFloat(G::Chance(kMember, p), static_cast<float>(p * 10 + 1) / 100.0f);
    // The neighbouring members' columns must not leak in.
    game.fake.PokeFloat(G::Chance(kMember - 1, p), 0.99f);
    game.fake.PokeFloat(G::Chance(kMember + 1, p), 0.98f);
  }
  const SkillViewReading r = ReadSkillView(game.memory, game.game, kSynthesisView, kMember);
  EXPECT_EQ(r.addresses.flags, G::SynthesisFlag(kMember, 0));
  // In this view the counts address points at chance floats instead of count bytes; WriteRowNumber
  // depends on that when it is given this view.
  EXPECT_EQ(r.addresses.counts, G::Chance(kMember, 0));
  for (int p = 0; p < 8; ++p) {
    EXPECT_EQ(r.flags[p], p % 3 == 0) << p;
    EXPECT_EQ(r.chancePercents[p], p * 10 + 1) << p;
  }
}

TEST_F(SkillSetsRulesTest, AGameThatIsGoneGivesTheFallbacks) {
  game.fake.SetGone(true);
  const SkillViewReading r = ReadSkillView(game.memory, game.game, 1, 0);
  for (int i = 0; i < 8; ++i) {
    EXPECT_EQ(r.ids[i], -1);
    EXPECT_FALSE(r.flags[i]);
    EXPECT_EQ(r.counts[i], 0);
    EXPECT_EQ(r.levels[i], 0);
  }
  const SkillViewReading s = ReadSkillView(game.memory, game.game, kSynthesisView, 0);
  // ChancePercent gives the same -100 for -1.0f, so a failed read stays distinct from a real
  // chance of 0.
  for (int p = 0; p < 8; ++p) EXPECT_EQ(s.chancePercents[p], -100);
}

// A chance the box wrote as n / 100 shows n again: rounding down a product just under n would
// show one less than the user typed.
TEST(ChancePercent, EveryPercentWrittenReadsBackTheSame) {
  for (int n = 0; n <= 100; ++n) {
    EXPECT_EQ(ChancePercent(static_cast<float>(n) / 100.0f), n) << n;
  }
  // Apart from that correction the fraction is dropped, not rounded: 55.5 gives 55, not 56.
  EXPECT_EQ(ChancePercent(0.555f), 55);
  EXPECT_EQ(ChancePercent(-1.0f), -100);
  // Converting a float outside the int32 range, or a NaN, to an integer is undefined in C++, so
  // both need a fixed result of their own.
  EXPECT_EQ(ChancePercent(1e30f), INT32_MAX);
  EXPECT_EQ(ChancePercent(std::numeric_limits<float>::quiet_NaN()), INT32_MIN);
}

TEST_F(SkillSetsRulesTest, AFlagClickInvertsTheGamesByteButNeverSwitchesRow134On) {
  const SkillViewReading r = ReadSkillView(game.memory, game.game, 2, 0);
  const uint32_t flag = r.addresses.flags + 4;
  // The result is the state the box should show afterwards. A byte of 2 goes to 0, so the click
  // tests for non-zero and does not flip a bit. With row 134 shown, a set flag can still be
  // cleared; row -1, no selection, toggles as usual.
  const struct {
    uint8_t before;
    int shownRow;
    bool ticked;
    bool written;
    uint8_t after;
  } cases[] = {
      {0, 10, true, true, 1},    {1, 10, false, true, 0},  {2, 10, false, true, 0},
      {0, 134, false, false, 0}, {1, 134, false, true, 0}, {0, -1, true, true, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << int{c.before} << " row " << c.shownRow);
    game.fake.Poke8(flag, c.before);
    game.fake.ClearWrites();
    EXPECT_EQ(ToggleSkillFlag(game.memory, G::kPid, r.addresses, 4, c.shownRow), c.ticked);
    // For byte 0 with row 134 the final byte would be 0 even after a needless write, so only the
    // count shows that none took place.
    EXPECT_EQ(game.fake.writes().size(), c.written ? 1u : 0u);
    EXPECT_EQ(game.fake.Peek8(flag), c.after);
  }
}

TEST_F(SkillSetsRulesTest, ChoosingNoneWritesIdZeroAndClearsTheFlag) {
  const SkillViewReading r = ReadSkillView(game.memory, game.game, 1, 0);
  game.fake.Poke8(r.addresses.flags + 2, 1);
  game.fake.Poke8(r.addresses.flags + 3, 1);
  // A real id leaves the flag as it was and returns false. Slot 2 has its id at ids + 2 * 4.
  EXPECT_FALSE(ChooseSkill(game.memory, G::kPid, r.addresses, 2, 1234));
  EXPECT_EQ(game.fake.Peek32(r.addresses.ids + 8), 1234);
  EXPECT_EQ(game.fake.Peek8(r.addresses.flags + 2), 1);

  EXPECT_TRUE(ChooseSkill(game.memory, G::kPid, r.addresses, 2, 0));
  EXPECT_EQ(game.fake.Peek32(r.addresses.ids + 8), 0);
  EXPECT_EQ(game.fake.Peek8(r.addresses.flags + 2), 0);
  // The next slot's flag was set beforehand, so a clear wider than one byte would show here.
  EXPECT_EQ(game.fake.Peek8(r.addresses.flags + 3), 1);
}

TEST_F(SkillSetsRulesTest, ALevelIsOneByteAndItsNeighboursStay) {
  const SkillViewReading r = ReadSkillView(game.memory, game.game, 3, 4);
  // With every level at 3, a four-byte write of 2 at slot 5 would be seen as zeros in slots 6 and
  // 7.
  for (int i = 0; i < 8; ++i) game.fake.Poke8(r.addresses.levels + i, 3);
  game.fake.ClearWrites();
  ChooseSkillLevel(game.memory, G::kPid, r.addresses, 5, 2);  // "第3级" in row 6
  ASSERT_EQ(game.fake.writes().size(), 1u);
  EXPECT_EQ(game.fake.writes()[0].bytes.size(), 1u);
  for (int i = 0; i < 8; ++i) EXPECT_EQ(game.fake.Peek8(r.addresses.levels + i), i == 5 ? 2 : 3);
}

// WriteRowNumber stores a count in one byte, where an unclamped 300 would end up as 300 - 256 =
// 44. View 7 holds percentages and stops at 100. The clamped mark is set only when the number had
// to change, so 255 and 100 themselves leave it false.
TEST(ClampRowNumber, CountsAreHeldTo255AndChancesTo100) {
  const struct {
    int view;
    int32_t typed;
    int32_t value;
    bool clamped;
  } cases[] = {
      {1, 300, 255, true}, {1, 255, 255, false}, {1, -1, 0, true},          {6, 0, 0, false},
      {0, 256, 255, true}, {7, 150, 100, true},  {7, 100, 100, false},      {7, 101, 100, true},
      {7, -5, 0, true},    {7, 37, 37, false},   {1, INT32_MAX, 255, true}, {7, INT32_MIN, 0, true},
  };
  for (const auto& c : cases) {
    const RowNumber n = ClampRowNumber(c.view, c.typed);
    EXPECT_EQ(n.value, c.value) << c.view << " " << c.typed;
    EXPECT_EQ(n.clamped, c.clamped) << c.view << " " << c.typed;
  }
}

TEST_F(SkillSetsRulesTest, ANumberIsACountByteOrAChanceFloatInItsRow) {
  const SkillViewReading water = ReadSkillView(game.memory, game.game, 1, 1);
  WriteRowNumber(game.memory, G::kPid, 1, water.addresses, 6, 255);
  EXPECT_EQ(game.fake.Peek8(G::SkillBlock(1) + 0x110 + 6), 255);

  const SkillViewReading synthesis = ReadSkillView(game.memory, game.game, kSynthesisView, 1);
  WriteRowNumber(game.memory, G::kPid, kSynthesisView, synthesis.addresses, 3, 100);
  EXPECT_EQ(game.fake.PeekFloat(G::Chance(1, 3)), 1.0f);
  WriteRowNumber(game.memory, G::kPid, kSynthesisView, synthesis.addresses, 7, 29);
  // The comparison is exact, so the stored value must be the very float that 0.29f denotes.
  EXPECT_EQ(game.fake.PeekFloat(G::Chance(1, 7)), 0.29f);
  EXPECT_EQ(game.fake.PeekFloat(G::Chance(0, 7)), 0.0f);
}

TEST_F(SkillSetsRulesTest, EquipmentIsThreeWordsOrThreeZeros) {
  constexpr int kMember = 2, kSlot = 4, kRow = 100;
  WriteEquipment(game.memory, game.game, kMember, kSlot, 7012, kRow);
  const uint32_t at = G::EquipmentSlot(kMember, kSlot);
  EXPECT_EQ(game.fake.Peek32(at), 7012);
  EXPECT_EQ(game.fake.Peek32(at + 4), 1);
  // The third word is the address of the item's row in the game's table: row 100 lies 100 * 0x320
  // = 0x13880 bytes past its start.
  EXPECT_EQ(game.fake.Peek32(at + 8), static_cast<int32_t>(G::kItemTable + kRow * 0x320));

  // Id 0 empties the slot. Row 408 is passed along, yet the third word must be 0 and not that
  // row's address.
  WriteEquipment(game.memory, game.game, kMember, kSlot, 0, 408);
  EXPECT_EQ(game.fake.Peek32(at), 0);
  EXPECT_EQ(game.fake.Peek32(at + 4), 0);
  EXPECT_EQ(game.fake.Peek32(at + 8), 0);
  // The slot before and the one after are untouched.
  EXPECT_EQ(game.fake.writes().size(), 6u);
  for (const auto& w : game.fake.writes()) {
    EXPECT_GE(w.address, at);
    EXPECT_LT(w.address, at + 12);
  }
}

TEST_F(SkillSetsRulesTest, TheSixEquipmentIdsComeInOneRead) {
  for (int s = 0; s < 6; ++s) game.fake.Poke32(G::EquipmentSlot(3, s), 9000 + s);
  const int before = game.fake.reads();
  const auto ids = ReadEquipmentIds(game.memory, game.game, 3);
  EXPECT_EQ(game.fake.reads() - before, 1);
  for (int s = 0; s < 6; ++s) EXPECT_EQ(ids[s], 9000 + s);
  game.fake.SetGone(true);
  // An empty slot has id 0, so -1 keeps a failed read apart from it.
  for (int32_t id : ReadEquipmentIds(game.memory, game.game, 3)) EXPECT_EQ(id, -1);
}

}  // namespace
