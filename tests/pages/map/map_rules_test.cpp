/*
 * Checks the map rules directly against a fake game, with no window involved: stepping through the
 * object tables, chests, moving the leader, elements, mechanisms, monsters and save points. A test
 * sets up memory through the fake, calls one or more rules with the shared memory and link, then
 * compares both the resulting values and the log of written addresses. The log matters as much as
 * the values, since many rules are about what must stay untouched. Set-up through Place and the
 * Poke calls does not appear in that log, so the exact write counts belong to the rules alone.
 */
#include "pages/map/map_rules.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <set>
#include <vector>

#include "fake_map_game.h"

namespace {

using G = FakeMapGame;

// Gathers the distinct start addresses of the logged writes. Two writes to one address count once,
// and order and width are lost, so tests that care about those read the log itself.
std::set<uint32_t> WrittenAddresses(const FakeGameMemory& fake) {
  std::set<uint32_t> addresses;
  for (const auto& write : fake.writes()) addresses.insert(write.address);
  return addresses;
}

class MapRulesTest : public testing::Test {
 protected:
  // Must stay the first member, because the two references below bind to parts of it and members
  // are initialised in the order of declaration.
  FakeMapGame game;
  const ProcessMemory& memory = game.memory;
  const GameLink& link = game.game;
};

// --- Stepping. ---------------------------------------------------------------------------------

TEST_F(MapRulesTest, AStepStopsAtTheNextMatchAndTheNextStepGoesOnFromThere) {
  game.Place(G::Outdoor(3), 41);
  game.Place(G::Outdoor(9), 24);
  ObjectCursor cursor;
  const auto isChest = [](const SlotView& slot) { return IsChest(slot.kind); };
  std::optional<ExaminedSlot> examined;

  auto found = StepCursor(memory, link, MapTable::Outdoor, cursor, isChest, &examined);
  ASSERT_TRUE(found);
  EXPECT_EQ(found->slot, 3);
  EXPECT_EQ(cursor.current, G::Outdoor(3));
  // The cursor keeps both the match and where to go on: a hit at slot 3 leaves nextSlot at 4, so
  // the next step cannot find the same chest again.
  EXPECT_EQ(cursor.nextSlot, 4);
  EXPECT_EQ(examined->address, G::Outdoor(3));
  EXPECT_EQ(examined->kind, 41);

  found = StepCursor(memory, link, MapTable::Outdoor, cursor, isChest, &examined);
  ASSERT_TRUE(found);
  EXPECT_EQ(found->slot, 9);

  // Past the last chest: the cursor starts over, and the step after finds slot 3 again.
  found = StepCursor(memory, link, MapTable::Outdoor, cursor, isChest, &examined);
  EXPECT_FALSE(found);
  // A step without a match wraps only the cursor and does not search again from the top in the
  // same call. The examined slot still reports the last one looked at, outdoor slot 100.
  EXPECT_EQ(cursor.nextSlot, 0);
  EXPECT_EQ(cursor.current, G::kOutdoor);
  EXPECT_EQ(examined->address, G::Outdoor(100));
  found = StepCursor(memory, link, MapTable::Outdoor, cursor, isChest, &examined);
  ASSERT_TRUE(found);
  EXPECT_EQ(found->slot, 3);
}

// The chest buttons share one cursor: after an outdoor step beyond slot 20 an indoor step
// starts over at indoor slot 0, and never looks past indoor slot 20.
TEST_F(MapRulesTest, AnIndoorStepFromACursorBeyondTheIndoorTableStartsOver) {
  game.Place(G::Indoor(2), 26);
  game.Place(G::Indoor(21), 41);  // not an indoor slot
  ObjectCursor cursor;
  // 57 is a valid outdoor position but lies beyond the indoor range 0 to 20, so the step has to
  // begin again at 0 and find slot 2.
  cursor.nextSlot = 57;
  const auto isChest = [](const SlotView& slot) { return IsChest(slot.kind); };
  auto found = StepCursor(memory, link, MapTable::Indoor, cursor, isChest);
  ASSERT_TRUE(found);
  EXPECT_EQ(found->address, G::Indoor(2));
  // This step covers slots 3 to 20 and must end there. The chest kind placed at 21 would be found
  // if the outdoor limit were used.
  found = StepCursor(memory, link, MapTable::Indoor, cursor, isChest);
  EXPECT_FALSE(found);
  EXPECT_EQ(cursor.current, G::kIndoor);
}

TEST_F(MapRulesTest, AnUnreadableTableEndsTheStepWithoutAMatch) {
  game.Place(G::Outdoor(5), 41);
  // The chest is placed before the memory goes away, so the missing match comes from the failed
  // reads and not from an empty table.
  game.fake.SetGone(true);
  ObjectCursor cursor;
  EXPECT_FALSE(StepCursor(memory, link, MapTable::Outdoor, cursor,
                          [](const SlotView& slot) { return IsChest(slot.kind); }));
  EXPECT_EQ(cursor.nextSlot, 0);
}

// --- Chests. -----------------------------------------------------------------------------------

TEST_F(MapRulesTest, TakingAllChestsMarksEveryChestButTheOutdoorBigOnesAndNothingBeyondSlot20) {
  game.Place(G::Outdoor(0), 24);
  game.Place(G::Outdoor(50), 41);
  game.Place(G::Outdoor(100), 26);  // left to the step with its key presses
  game.Place(G::Outdoor(7), 42);    // a save point is no chest
  game.Place(G::Indoor(0), 26);
  game.Place(G::Indoor(20), 41);
  game.Place(G::Indoor(21), 24);  // past the indoor table
  // Cleared beforehand so that the 1 expected below can only come from the call.
  game.fake.Poke8(G::Outdoor(50, G::kShown), 0);

  TakeAllChests(memory, link);

  for (uint32_t chest : {G::Outdoor(0), G::Outdoor(50), G::Indoor(0), G::Indoor(20)}) {
    // Only the low 16 bits of the use field are compared; the upper half is not part of this
    // check.
    EXPECT_EQ(game.fake.Peek32(chest) & 0xFFFF, 1) << std::hex << chest;
    EXPECT_EQ(game.fake.Peek8(chest + G::kShown), 1);
    EXPECT_EQ(game.fake.Peek8(chest + G::kSecond), 1);
  }
  const std::set<uint32_t> written = WrittenAddresses(game.fake);
  for (uint32_t untouched : {G::Outdoor(100), G::Outdoor(7), G::Indoor(21)}) {
    for (uint32_t field : {G::kUse, G::kShown, G::kSecond}) {
      EXPECT_EQ(written.count(untouched + field), 0u) << std::hex << untouched + field;
    }
  }
  // Four chests with three fields each, use, shown and second, make 12 addresses. A write to any
  // other slot or field would raise the count.
  EXPECT_EQ(written.size(), 12u);
}

TEST_F(MapRulesTest, ResettingAllChestsResetsTheBigOnesOutdoorsToo) {
  game.Place(G::Outdoor(100), 26);
  game.Place(G::Indoor(3), 24);
  game.Place(G::Indoor(21), 24);
  for (uint32_t chest : {G::Outdoor(100), G::Indoor(3)}) {
    // Sets both low bytes of the use field, so a reset that cleared just the first byte would
    // leave 0x0100 and fail.
    game.fake.Poke32(chest, 0x0101);
    game.fake.Poke8(chest + G::kShown, 0);
  }
  ResetAllChests(memory, link);
  for (uint32_t chest : {G::Outdoor(100), G::Indoor(3)}) {
    EXPECT_EQ(game.fake.Peek32(chest) & 0xFFFF, 0);
    EXPECT_EQ(game.fake.Peek8(chest + G::kShown), 1);
    EXPECT_EQ(game.fake.Peek8(chest + G::kSecond), 1);
  }
  // Two chests with three fields each. Indoor slot 21 holds a chest kind too, but lies past the
  // table and must add nothing.
  EXPECT_EQ(WrittenAddresses(game.fake).size(), 6u);
}

// Item index 4 is accepted and lands at +0xB8, while 5 and -1 are refused. The refusal must come
// before any write, because an index outside the range would address some other field of the slot.
TEST_F(MapRulesTest, ChestEditorsWriteTheirFieldsAndRefuseAnItemOrElementThatIsNone) {
  const uint32_t chest = G::Outdoor(4);
  WriteChestItem(memory, link, chest, 4, 1207);
  WriteChestMoney(memory, link, chest, 9999);
  WriteChestElement(memory, link, chest, 3);
  EXPECT_EQ(game.fake.Peek32(chest + 0xB8), 1207);
  EXPECT_EQ(game.fake.Peek32(chest + G::kMoney), 9999);
  EXPECT_EQ(game.fake.Peek8(chest + G::kElement), 3);
  game.fake.ClearWrites();
  WriteChestItem(memory, link, chest, 5, 1);
  WriteChestItem(memory, link, chest, -1, 1);
  WriteChestElement(memory, link, chest, 5);
  WriteChestElement(memory, link, chest, -1);
  EXPECT_TRUE(game.fake.writes().empty());
}

// --- The leader. -------------------------------------------------------------------------------

class LeaderTest : public MapRulesTest {
 protected:
  // Puts the leader at x 40.0, y 5.9, z 12.7. The fractions on y and z show whether a move
  // truncates. The move test also calls this by hand between its cases.
  void SetUp() override {
    game.fake.PokeFloat(leader.position, 40.0f);
    game.fake.PokeFloat(leader.position + 4, 5.9f);
    game.fake.PokeFloat(leader.position + 8, 12.7f);
  }
  // The first address is the actor record, which holds its own x at +0 and z at +8. The second is
  // the full position with x, y and z.
  LeaderPlace leader{G::Actor(2), G::Actor(2, 0x9C)};
};

// Both the coordinate and the step are whole numbers when added. Forward takes 12.7 to 12 - 100 =
// -88, and Up takes 5.9 to 5 + 50 = 55. Forward, Left and Down subtract; Back, Right and Up add.
TEST_F(LeaderTest, EachMoveTruncatesTheCoordinateAndTheStepAndWritesWhereTheGameKeepsIt) {
  const struct {
    MoveDirection direction;
    int32_t step;
    uint32_t axis;  // 0 x, 4 y, 8 z
    float written;
  } cases[] = {
      {MoveDirection::Forward, 100, 8, -88.0f}, {MoveDirection::Back, 100, 8, 112.0f},
      {MoveDirection::Left, 100, 0, -60.0f},    {MoveDirection::Right, 7, 0, 47.0f},
      {MoveDirection::Up, 50, 4, 55.0f},        {MoveDirection::Down, 50, 4, -45.0f},
  };
  for (const auto& c : cases) {
    // Each case changes the position, so it is restored and the log emptied; otherwise the next
    // case would start from the moved coordinate and inherit its addresses.
    SetUp();
    game.fake.ClearWrites();
    EXPECT_TRUE(MoveLeader(memory, link, leader, c.direction, c.step));
    EXPECT_EQ(game.fake.PeekFloat(leader.position + c.axis), c.written) << c.axis;
    std::set<uint32_t> expected{leader.position + c.axis};
    // The actor record's copy holds x and z, not y.
    if (c.axis != 4) expected.insert(leader.actor + c.axis);
    EXPECT_EQ(WrittenAddresses(game.fake), expected) << c.axis;
    if (c.axis != 4) {
      EXPECT_EQ(game.fake.PeekFloat(leader.actor + c.axis), c.written);
    }
  }
}

// Converting NaN or an out-of-range float to an integer is undefined in C++, so these values need
// handling before the cast. NaN counts as 0, giving 0 - 100 = -100, and huge values stop at the
// int32 limits.
TEST_F(LeaderTest, AMoveFromAHugeOrBrokenCoordinateStaysDefined) {
  game.fake.PokeFloat(leader.position + 8, std::numeric_limits<float>::quiet_NaN());
  EXPECT_TRUE(MoveLeader(memory, link, leader, MoveDirection::Forward, 100));
  EXPECT_EQ(game.fake.PeekFloat(leader.position + 8), -100.0f);
  game.fake.PokeFloat(leader.position, 1e30f);
  EXPECT_TRUE(MoveLeader(memory, link, leader, MoveDirection::Right, 2147483647));
  // 1e30 is held to 2147483647, and adding the same step gives 4294967294. That does not fit in 32
  // bits, so the sum has to be formed in a wider type.
  EXPECT_EQ(game.fake.PeekFloat(leader.position), 4294967294.0f);
  EXPECT_EQ(TruncateCoordinate(-1e30f), std::numeric_limits<int32_t>::min());
  // Truncation goes toward zero, so -3.9 gives -3 where rounding down would give -4.
  EXPECT_EQ(TruncateCoordinate(-3.9f), -3);
}

// A leader place from a refresh that has gone stale (an actor record that is not there) must
// not receive a position made of failed reads.
TEST_F(LeaderTest, NothingIsWrittenWhenTheLeaderOrTheObjectCannotBeRead) {
  const LeaderPlace nowhere{0x7000000, 0x700009C};
  game.fake.ClearWrites();
  EXPECT_FALSE(MoveLeader(memory, link, nowhere, MoveDirection::Up, 50));
  // An object whose position cannot be read: the leader stays, the layer too.
  EXPECT_FALSE(JumpToObject(memory, link, leader, 0x7000000, true));
  // An object whose position runs off the end of the mapped memory.
  EXPECT_FALSE(JumpToObject(memory, link, leader, 0xCA0000 - 0x84 - 8, true));
  // Both jumps ask for the layer as well, so an empty log also shows that it is not written ahead
  // of the position. The whole position must be read before the first write, or a half-readable
  // object would move the leader along some axes only.
  EXPECT_TRUE(game.fake.writes().empty());
}

TEST_F(LeaderTest, AJumpCopiesThePositionBitForBitAndTheLayerWhenAsked) {
  const uint32_t object = G::Outdoor(30);
  // The length 12 is given because the data contains zero bytes, where a plain C string would end.
  const std::string bits(
      "\x01\x00\xC0\x7F"
      "\x00\x00\x80\xBF"
      "\xCD\xCC\x4C\x41",
      12);
  game.fake.PokeBytes(object + G::kX, bits);
  game.fake.Poke8(object + G::kLayer, 3);
  game.fake.Poke32(G::kMapLayer, 1);

  EXPECT_TRUE(JumpToObject(memory, link, leader, object, false));
  // Compared as bytes because float comparison cannot prove a bitwise copy: a NaN is unequal even
  // to itself, and 0.0 equals -0.0.
  EXPECT_EQ(game.fake.PeekBytes(leader.position, 12), bits);
  // The actor record receives bytes 0 to 3 and 8 to 11, its x and z. The y in between has no copy
  // there.
  EXPECT_EQ(game.fake.PeekBytes(leader.actor, 4), bits.substr(0, 4));
  EXPECT_EQ(game.fake.PeekBytes(leader.actor + 8, 4), bits.substr(8, 4));
  // The object's layer is 3, but the jump without the layer option must leave the map's 1 in
  // place.
  EXPECT_EQ(game.fake.Peek32(G::kMapLayer), 1);

  EXPECT_TRUE(JumpToObject(memory, link, leader, object, true));
  EXPECT_EQ(game.fake.Peek32(G::kMapLayer), 3);
}

TEST_F(LeaderTest, RestoringWritesTheSavedIntegersAsTheWholePosition) {
  RestoreCoordinates(memory, link, leader, {-12, 7, 300});
  EXPECT_EQ(game.fake.PeekFloat(leader.position), -12.0f);
  EXPECT_EQ(game.fake.PeekFloat(leader.position + 4), 7.0f);
  EXPECT_EQ(game.fake.PeekFloat(leader.position + 8), 300.0f);
  EXPECT_EQ(game.fake.PeekFloat(leader.actor), -12.0f);
  EXPECT_EQ(game.fake.PeekFloat(leader.actor + 8), 300.0f);
  // Three floats of the position and two of the actor record, which has no y.
  EXPECT_EQ(WrittenAddresses(game.fake).size(), 5u);
}

// Any value other than 0 counts as on, so 3 and -1 also go to 0 instead of being flipped bitwise.
// wasOn describes the state before the write.
TEST_F(MapRulesTest, TheLayerToggleWritesOneOnlyAfterZero) {
  for (const auto& [before, written] :
       std::vector<std::pair<int32_t, int32_t>>{{0, 1}, {1, 0}, {3, 0}, {-1, 0}}) {
    game.fake.Poke32(G::kMapLayer, before);
    const std::optional<LayerToggle> toggle = ToggleMapLayer(memory, link);
    ASSERT_TRUE(toggle.has_value()) << before;
    EXPECT_EQ(toggle->written, written) << before;
    EXPECT_EQ(toggle->wasOn, before != 0);
    EXPECT_EQ(game.fake.Peek32(G::kMapLayer), written);
  }
}

// --- Elements, mechanisms. ---------------------------------------------------------------------

TEST_F(MapRulesTest, ClearingElementsRemovesOnlyWhatIsShownAndResettingTouchesEverySlot) {
  game.fake.Poke8(G::Outdoor(1, G::kShown), 1);
  // A shown value of 2 is not the same as shown: clearing acts on exactly 1 and must leave this
  // slot unwritten.
  game.fake.Poke8(G::Outdoor(2, G::kShown), 2);
  ClearAllElements(memory, link);
  EXPECT_EQ(WrittenAddresses(game.fake), (std::set<uint32_t>{G::Outdoor(1, G::kShown)}));
  EXPECT_EQ(game.fake.Peek8(G::Outdoor(1, G::kShown)), 0);
  game.fake.ClearWrites();
  ResetAllElements(memory, link);
  // Three fields in each of the 101 outdoor slots, 303 addresses, whatever the slots held before.
  // The indoor table is not part of it, as the last check shows.
  EXPECT_EQ(WrittenAddresses(game.fake).size(), 3u * 101);
  EXPECT_EQ(game.fake.Peek8(G::Outdoor(100, G::kShown)), 1);
  EXPECT_EQ(game.fake.Peek8(G::Indoor(0, G::kShown)), 0);
}

TEST_F(MapRulesTest, OpeningAllMechanismsLeavesKind19Untouched) {
  game.Place(G::Outdoor(1), 12);
  game.Place(G::Outdoor(2), 19);
  game.Place(G::Outdoor(3), 23);
  game.Place(G::Outdoor(4), 29);
  OpenAllMechanisms(memory, link);
  for (int slot : {1, 3, 4}) {
    EXPECT_EQ(game.fake.Peek32(G::Outdoor(slot)) & 0xFFFF, 1) << slot;
    EXPECT_EQ(game.fake.Peek8(G::Outdoor(slot, G::kShown)), 1);
    EXPECT_EQ(game.fake.Peek8(G::Outdoor(slot, G::kSecond)), 1);
  }
  const std::set<uint32_t> written = WrittenAddresses(game.fake);
  for (uint32_t field : {G::kUse, G::kShown, G::kSecond}) {
    EXPECT_EQ(written.count(G::Outdoor(2, field)), 0u);
  }
  // Three opened slots with three fields each; kind 19 in slot 2 contributes none.
  EXPECT_EQ(written.size(), 9u);
}

// The kind alone decides which control is usable: 12 enables the opener, 29 the count, 23 neither.
// Unchanged for kind 19 means the controls keep the state they had, which is not the same as
// disabling them.
TEST_F(MapRulesTest, AMechanismShowsItsOpenerWhereItsKindUsesOne) {
  const struct {
    uint8_t kind;
    ControlState opener, count;
  } cases[] = {
      {12, ControlState::Enabled, ControlState::Disabled},
      {23, ControlState::Disabled, ControlState::Disabled},
      {29, ControlState::Disabled, ControlState::Enabled},
      {19, ControlState::Unchanged, ControlState::Unchanged},
  };
  game.fake.Poke32(G::Outdoor(6, G::kItems), 3);
  for (const auto& c : cases) {
    game.Place(G::Outdoor(6), c.kind);
    const MechanismView view = ViewMechanism(memory, link, G::Outdoor(6));
    EXPECT_EQ(view.opener, c.opener) << int{c.kind};
    EXPECT_EQ(view.count, c.count) << int{c.kind};
  }
  game.Place(G::Outdoor(6), 29);
  EXPECT_EQ(ViewMechanism(memory, link, G::Outdoor(6)).openerValue, 3);
  // Opening: the crowd needs nobody, any other kind is triggered through the low byte.
  game.fake.Poke32(G::Outdoor(6), 0x0200);
  // Opening one mechanism of kind 29 sets its first item field from 3 to 0 and leaves the use
  // field alone. That differs from opening all, which marks the use field for this kind as well.
  OpenMechanism(memory, link, G::Outdoor(6), 29);
  EXPECT_EQ(game.fake.Peek32(G::Outdoor(6, G::kItems)), 0);
  EXPECT_EQ(game.fake.Peek32(G::Outdoor(6)), 0x0200);
  OpenMechanism(memory, link, G::Outdoor(6), 12);
  // Only the low byte becomes 1, so 0x0200 turns into 0x0201 and the byte above survives.
  EXPECT_EQ(game.fake.Peek32(G::Outdoor(6)), 0x0201);
}

// --- Monsters. ---------------------------------------------------------------------------------

TEST_F(MapRulesTest, MonsterOperationsCoverRecordsZeroToTheCountInclusive) {
  // Sets every odd record and goes two past the last valid one, so records 51 and 52 reveal an
  // operation that runs too far.
  for (int r = 0; r <= 52; ++r) game.fake.Poke8(G::Monster(r), r % 2);
  EXPECT_EQ(ClearMonsters(memory, link, 50), 25);  // the odd records 1..49
  for (int r = 0; r <= 50; ++r) EXPECT_EQ(game.fake.Peek8(G::Monster(r)), 0) << r;
  EXPECT_EQ(game.fake.Peek8(G::Monster(51)), 1);
  // The return value counts the records that were changed. After the clear all of 0 to 50 are off,
  // so spawning reports 51, where the clear reported just the 25 that had been on.
  EXPECT_EQ(SpawnMonsters(memory, link, 50), 51);
  for (int r = 0; r <= 50; ++r) EXPECT_EQ(game.fake.Peek8(G::Monster(r)), 1) << r;
  EXPECT_EQ(game.fake.Peek8(G::Monster(52)), 0);
}

TEST_F(MapRulesTest, MonstersAreLeftAloneUnlessTheyWalkTheMap) {
  // Gives the clear something to do, so its result of 0 comes from the map state and not from an
  // empty table.
  game.fake.Poke8(G::Monster(0), 1);
  for (int32_t state : {0, 1, 3, -1}) {
    game.fake.Poke32(G::kMapState, state);
    EXPECT_EQ(ClearMonsters(memory, link, 50), 0);
    EXPECT_EQ(SpawnMonsters(memory, link, 50), 0);
  }
  EXPECT_TRUE(game.fake.writes().empty());
}

// Past record 50 the flags would fall into the indoor objects and whatever follows them.
TEST_F(MapRulesTest, TheMonsterCountIsHeldToTheTable) {
  EXPECT_EQ(MonsterRecordCount(50), 51);
  EXPECT_EQ(MonsterRecordCount(0), 1);
  EXPECT_EQ(MonsterRecordCount(-1), 0);
  EXPECT_EQ(MonsterRecordCount(2147483647), 51);
  EXPECT_EQ(SpawnMonsters(memory, link, 2147483647), 51);
  EXPECT_EQ(SpawnMonsters(memory, link, -5), 0);
}

// --- Save points. ------------------------------------------------------------------------------

TEST_F(MapRulesTest, ManualSaveWritesOnlyTheSaveSwitch) {
  ManualSave(memory, link);
  ASSERT_EQ(game.fake.writes().size(), 1u);
  EXPECT_EQ(game.fake.writes()[0].address, G::kManualSave);
  // A single byte is written, so the neighbouring bytes of the switch keep their values.
  EXPECT_EQ(game.fake.writes()[0].bytes, std::string(1, '\x01'));
}

class BorrowTest : public MapRulesTest {
 protected:
  void SetUp() override {
    // The three fields get values with bits above the low byte, so giving back only that byte
    // would show up in the comparison.
    game.fake.Poke32(slot + G::kUse, 0x00000100);
    game.fake.Poke32(slot + G::kShown, 0x03020100);
    game.fake.Poke32(slot + G::kKind, 0x00050007);
    // Taken after the pokes. The 0x100 bytes cover all three lent fields, at 0x00, 0x5D and 0xA4,
    // and whatever lies between them.
    before = game.fake.PeekBytes(slot, 0x100);
  }
  const uint32_t slot = G::Indoor(0);
  std::string before;
  // One borrower serves the whole test, because it is what remembers which slot is lent.
  SlotBorrower borrower;
};

TEST_F(BorrowTest, TheSlotIsASavePointDuringTheWaitAndAsBeforeAfterIt) {
  bool waited = false;
  // The callback stands for the wait: it runs after the three fields are written and before they
  // are restored, so the lent state can be checked only inside it.
  EXPECT_TRUE(borrower.Borrow(memory, link, slot, [&] {
    waited = true;
    EXPECT_EQ(game.fake.Peek32(slot + G::kKind), 42);
    EXPECT_EQ(game.fake.Peek32(slot + G::kShown), 1);
    EXPECT_EQ(game.fake.Peek32(slot + G::kUse), 1);
    EXPECT_TRUE(borrower.lent(slot));
  }));
  EXPECT_TRUE(waited);
  EXPECT_EQ(game.fake.PeekBytes(slot, 0x100), before);
  EXPECT_FALSE(borrower.lent(slot));
  // Lent in the order kind, shown, used; given back in the same order.
  std::vector<uint32_t> order;
  // Offsets from the slot are kept in log order here, since the address set used elsewhere would
  // lose the sequence.
  for (const auto& write : game.fake.writes()) order.push_back(write.address - slot);
  EXPECT_EQ(order, (std::vector<uint32_t>{0xA4, 0x5D, 0x00, 0xA4, 0x5D, 0x00}));
}

// A second borrow during the wait would save the borrowed values and give those back, leaving
// the slot a save point for good.
TEST_F(BorrowTest, ASecondBorrowDuringTheWaitDoesNotStartAndTheSlotStillComesBack) {
  // Starts as true so that the check also fails if the callback never runs.
  bool second = true;
  borrower.Borrow(memory, link, slot, [&] { second = borrower.Borrow(memory, link, slot, [] {}); });
  EXPECT_FALSE(second);
  EXPECT_EQ(game.fake.PeekBytes(slot, 0x100), before);
  // Once given back, the slot can be lent again.
  EXPECT_TRUE(borrower.Borrow(memory, link, slot, [] {}));
  EXPECT_EQ(game.fake.PeekBytes(slot, 0x100), before);
}

TEST_F(BorrowTest, ASlotThatCannotBeReadIsNotLent) {
  bool waited = false;
  // The old values must be read before lending, as there would be nothing to give back otherwise.
  // A failed read therefore skips both the writes and the wait.
  EXPECT_FALSE(borrower.Borrow(memory, link, 0x7000000, [&] { waited = true; }));
  EXPECT_FALSE(waited);
  EXPECT_TRUE(game.fake.writes().empty());
}

}  // namespace
