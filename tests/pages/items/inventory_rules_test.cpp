/*
 * Checks the rules for moving the game's arrays and appending to them, directly on the fake game's
 * memory and without any widgets. An array is a begin and an end pointer; a takeover copies its
 * entries to a fixed area and points both there, and an add first makes sure the array lies in
 * that area. Many tests clear the write log after their setup, so that the number, order and
 * addresses of the remaining writes can be compared. Inventory entries take 12 bytes and register
 * entries 4.
 */
#include "pages/items/inventory_rules.h"

#include <gtest/gtest.h>

#include <string>

#include "fake_inventory_game.h"

namespace {

using G = FakeInventoryGame;
using Item = G::Item;

// The four bytes of the value as they lie in memory, to compare with a logged write.
std::string Word(int32_t value) {
  return std::string(reinterpret_cast<const char*>(&value), 4);
}

// Id, count and record in the order the game stores them, 12 bytes in one string, because an entry
// is expected as a single write.
std::string EntryBytes(const Item& item) {
  return Word(item.id) + Word(item.count) + Word(static_cast<int32_t>(item.record));
}

class InventoryRulesTest : public testing::Test {
 protected:
  GameArray inventory() const { return InventoryArray(game.game.table); }
  GameArray monsters() const { return RegisterArray(game.game.table); }
  // Adds to the inventory. The copy receives the entries the add worked with; setHeld decides
  // whether an item already held gets the new count or is left as it is.
  AddOutcome Add(const Item& item, ArrayCopy& copy, bool setHeld = false) {
    return AddArrayEntry(game.memory, G::kPid, inventory(), {item.id, item.count, item.record},
                         copy, setHeld);
  }

  G game;
};

TEST_F(InventoryRulesTest,
       TakingOverAnEmptyInventoryPointsBothEndsAtTheAreaAndTheFirstAddLandsThere) {
  const auto copy = TakeArrayOver(game.memory, G::kPid, inventory());
  ASSERT_TRUE(copy.has_value());
  EXPECT_TRUE(copy->entries.empty());
  EXPECT_EQ(game.fake.Peek32(G::kInventoryBegin), 0x999B00);
  EXPECT_EQ(game.fake.Peek32(G::kInventoryEnd), 0x999B00);

  game.fake.ClearWrites();
  ArrayCopy walk;
  const Item potion{1001, 5, G::Record(0)};
  const AddOutcome outcome = Add(potion, walk);
  EXPECT_EQ(outcome.result, AddResult::Added);
  EXPECT_EQ(outcome.index, 0);
  EXPECT_FALSE(outcome.retaken);
  // The entry first, then the begin pointer, then the end pointer.
  const auto& writes = game.fake.writes();
  // An add to an empty array also writes the begin pointer, which makes three writes; an append
  // behind existing entries needs only two.
  ASSERT_EQ(writes.size(), 3u);
  EXPECT_EQ(writes[0].address, 0x999B00u);
  EXPECT_EQ(writes[0].bytes, EntryBytes(potion));
  EXPECT_EQ(writes[1].address, G::kInventoryBegin);
  EXPECT_EQ(writes[1].bytes, Word(0x999B00));
  EXPECT_EQ(writes[2].address, G::kInventoryEnd);
  EXPECT_EQ(writes[2].bytes, Word(0x999B0C));
}

TEST_F(InventoryRulesTest, TakeoverCopiesTheEntriesUnchangedAndTwiceIsHarmless) {
  const std::vector<Item> held = {
      {1001, 3, G::Record(0)}, {1005, 7, G::Record(4)}, {2001, 1, G::Record(40)}};
  game.SetInventory(G::kHeapInventory, held);
  // The first round copies from the heap; the second starts with the array already in its area and
  // must give the same entries and pointers.
  for (int round = 0; round < 2; ++round) {
    const auto copy = TakeArrayOver(game.memory, G::kPid, inventory());
    ASSERT_TRUE(copy.has_value());
    ASSERT_EQ(copy->entries.size(), 3u);
    EXPECT_EQ(copy->entries[1], (ArrayEntry{1005, 7, G::Record(4)}));
    EXPECT_EQ(game.fake.Peek32(G::kInventoryBegin), 0x999B00);
    // Three entries of 12 bytes.
    EXPECT_EQ(game.fake.Peek32(G::kInventoryEnd), 0x999B00 + 36);
    EXPECT_EQ(game.Inventory(), held);
  }
}

TEST_F(InventoryRulesTest, AddingAHeldItemWritesNothingAndNamesItsEntry) {
  game.SetInventory(G::kInventoryArea, {{1001, 3, G::Record(0)}, {1005, 7, G::Record(4)}});
  game.fake.ClearWrites();
  ArrayCopy copy;
  // The count of 50 differs from the held 7 on purpose: without setHeld it must not reach the
  // game.
  const AddOutcome outcome = Add({1005, 50, G::Record(4)}, copy);
  EXPECT_EQ(outcome.result, AddResult::Held);
  EXPECT_EQ(outcome.index, 1);
  EXPECT_TRUE(game.fake.writes().empty());
  // Entry 1 starts 12 bytes into the area, and its count follows the 4-byte id.
  EXPECT_EQ(game.fake.Peek32(G::kInventoryArea + 12 + 4), 7);
}

TEST_F(InventoryRulesTest, AnAppendWritesTheEntryBeforeItMovesTheEndPointer) {
  game.SetInventory(G::kInventoryArea, {{1001, 3, G::Record(0)}});
  game.fake.ClearWrites();
  ArrayCopy copy;
  const Item added{1005, 2, G::Record(4)};
  EXPECT_EQ(Add(added, copy).index, 1);
  const auto& writes = game.fake.writes();
  // The end pointer moves last, so anything walking from begin to end never reaches an entry that
  // has not been written yet.
  ASSERT_EQ(writes.size(), 2u);
  EXPECT_EQ(writes[0].address, G::kInventoryArea + 12);
  EXPECT_EQ(writes[0].bytes, EntryBytes(added));
  EXPECT_EQ(writes[1].address, G::kInventoryEnd);
  EXPECT_EQ(writes[1].bytes, Word(static_cast<int32_t>(G::kInventoryArea + 24)));
}

// The game loads a save between the takeover and the next add: the inventory lies in the game's
// own small heap block again. The add must take it over again rather than write past that block.
TEST_F(InventoryRulesTest, AnArrayTheGameMovedBackIsTakenOverAgainBeforeTheAppend) {
  game.SetInventory(G::kHeapInventory, {{1001, 3, G::Record(0)}});
  ASSERT_TRUE(TakeArrayOver(game.memory, G::kPid, inventory()).has_value());
  ArrayCopy copy;
  ASSERT_EQ(Add({1005, 1, G::Record(4)}, copy).result, AddResult::Added);

  const std::vector<Item> saved = {{2001, 9, G::Record(40)}, {2002, 4, G::Record(41)}};
  game.SetInventory(G::kHeapInventory, saved);
  game.fake.ClearWrites();
  // Item 1001 was held before the load but is not in the saved inventory. The result Added
  // therefore shows that the add checks the entries the game holds now, not those from before.
  const AddOutcome outcome = Add({1001, 6, G::Record(0)}, copy);
  EXPECT_TRUE(outcome.retaken);
  EXPECT_EQ(outcome.result, AddResult::Added);
  // The two loaded entries keep places 0 and 1, so the new one becomes entry 2.
  EXPECT_EQ(outcome.index, 2);
  for (const auto& write : game.fake.writes()) {
    EXPECT_FALSE(write.address >= G::kHeap && write.address < G::kHeap + 0x1000)
        << "wrote into the game's own storage at " << std::hex << write.address;
  }
  EXPECT_EQ(game.fake.Peek32(G::kInventoryBegin), 0x999B00);
  EXPECT_EQ(game.Inventory(), (std::vector<Item>{saved[0], saved[1], {1001, 6, G::Record(0)}}));
  // The caller's copy is refreshed as well: two loaded entries and the added one.
  EXPECT_EQ(copy.entries.size(), 3u);
}

TEST_F(InventoryRulesTest, AnArrayThatCannotBeTakenOverIsLeftAloneAndNothingIsAppended) {
  struct Case {
    const char* what;
    uint32_t begin, end;
  };
  // The area holds 448 entries: 448 * 12 is 0x1500 bytes, and 0x999B00 + 0x1500 is 0x99B000, where
  // the register's area begins. Entry 449 would overwrite the register.
  const Case cases[] = {
      {"longer than the area", G::kHeap, G::kHeap + 449 * 12},
      {"pointing at unmapped memory", 0x30000000, 0x30000000 + 24},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    game.fake.Poke32(G::kInventoryBegin, static_cast<int32_t>(c.begin));
    game.fake.Poke32(G::kInventoryEnd, static_cast<int32_t>(c.end));
    game.fake.ClearWrites();
    // A takeover that fails must not have moved either pointer, since the game goes on using the
    // array where it is.
    EXPECT_FALSE(TakeArrayOver(game.memory, G::kPid, inventory()).has_value());
    ArrayCopy copy;
    EXPECT_EQ(Add({1001, 1, G::Record(0)}, copy).result, AddResult::Refused);
    EXPECT_TRUE(game.fake.writes().empty());
  }
}

TEST_F(InventoryRulesTest, AFullAreaTakesNoFurtherEntry) {
  std::vector<Item> full;
  // The ids run from 10000 to 10447, so id 1 is not among them and the add is refused for lack of
  // room rather than reported as held.
  for (int i = 0; i < 448; ++i) full.push_back({10000 + i, 1, G::Record(0)});
  game.SetInventory(G::kInventoryArea, full);
  game.fake.ClearWrites();
  ArrayCopy copy;
  EXPECT_EQ(Add({1, 1, G::Record(0)}, copy).result, AddResult::Refused);
  EXPECT_TRUE(game.fake.writes().empty());
}

TEST_F(InventoryRulesTest, ASetHeldCountWritesOnlyThatCount) {
  game.SetInventory(G::kInventoryArea, {{1001, 3, G::Record(0)}, {1005, 7, G::Record(4)}});
  game.fake.ClearWrites();
  ArrayCopy copy;
  // With setHeld the result is still Held, but the count changes from 7 to 99 through one write to
  // that field; id, record and pointers are not written again.
  EXPECT_EQ(Add({1005, 99, G::Record(4)}, copy, true).result, AddResult::Held);
  ASSERT_EQ(game.fake.writes().size(), 1u);
  EXPECT_EQ(game.fake.writes()[0].address, G::kInventoryArea + 12 + 4);
  EXPECT_EQ(game.fake.Peek32(G::kInventoryArea + 12 + 4), 99);
}

TEST_F(InventoryRulesTest, RegisterEntriesAreBareIdsInTheirOwnArea) {
  game.SetRegister(G::kHeapRegister, {501, 502});
  const auto copy = TakeArrayOver(game.memory, G::kPid, monsters());
  ASSERT_TRUE(copy.has_value());
  EXPECT_EQ(game.fake.Peek32(G::kRegisterBegin), 0x99B000);
  ArrayCopy walk;
  // The count 5 and the record 9 are dropped, because a register entry is only its 4-byte id.
  // Three ids end at 0x99B000 + 12.
  const AddOutcome outcome = AddArrayEntry(game.memory, G::kPid, monsters(), {777, 5, 9}, walk);
  EXPECT_EQ(outcome.index, 2);
  EXPECT_EQ(game.Register(), (std::vector<int32_t>{501, 502, 777}));
  EXPECT_EQ(game.fake.Peek32(G::kRegisterEnd), 0x99B000 + 12);
  // The inventory was not touched.
  EXPECT_EQ(game.fake.Peek32(G::kInventoryBegin), static_cast<int32_t>(G::kHeapInventory));
}

TEST_F(InventoryRulesTest, TheRegisterTakesAtMostOneEntryPerMonster) {
  // 163 ids in the game's storage: more than the register's area is for.
  std::vector<int32_t> tooMany;
  for (int i = 0; i < 163; ++i) tooMany.push_back(1000 + i);
  game.SetRegister(G::kHeapRegister, tooMany);
  game.fake.ClearWrites();
  EXPECT_FALSE(TakeArrayOver(game.memory, G::kPid, monsters()).has_value());
  ArrayCopy walk;
  EXPECT_EQ(AddArrayEntry(game.memory, G::kPid, monsters(), {7, 0, 0}, walk).result,
            AddResult::Refused);
  EXPECT_TRUE(game.fake.writes().empty());

  // 162 ids in the area: full, the next monster is refused and nothing past it is written.
  tooMany.pop_back();
  // Placed directly in the area, the array needs no takeover, so only the limit of 162 can refuse
  // the add.
  game.SetRegister(G::kRegisterArea, tooMany);
  game.fake.ClearWrites();
  ArrayCopy full;
  EXPECT_EQ(AddArrayEntry(game.memory, G::kPid, monsters(), {7, 0, 0}, full).result,
            AddResult::Refused);
  EXPECT_TRUE(game.fake.writes().empty());
  // The end still lies 648 bytes behind the begin, so the refused add did not move it.
  EXPECT_EQ(game.fake.Peek32(G::kRegisterEnd), static_cast<int32_t>(G::kRegisterArea + 162 * 4));
}

TEST_F(InventoryRulesTest, EmptyingWritesTheBeginIntoTheEndAndNothingWhenTheBeginIsUnreadable) {
  game.SetInventory(G::kInventoryArea, {{1001, 3, G::Record(0)}});
  EXPECT_TRUE(EmptyArray(game.memory, G::kPid, inventory()));
  EXPECT_EQ(game.fake.Peek32(G::kInventoryEnd), 0x999B00);
  EXPECT_EQ(game.fake.Peek32(G::kInventoryBegin), 0x999B00);

  game.fake.ClearWrites();
  // From here on memory cannot be read. The end is set from the begin's value, so without that
  // value there is nothing valid to write.
  game.fake.SetGone(true);
  EXPECT_FALSE(EmptyArray(game.memory, G::kPid, inventory()));
  EXPECT_TRUE(game.fake.writes().empty());
}

TEST_F(InventoryRulesTest, ListingReadsTheArrayInOneBlockAndWritesNothing) {
  std::vector<Item> held;
  for (int i = 0; i < 40; ++i) held.push_back({1000 + i, i, G::Record(i)});
  game.SetInventory(G::kInventoryArea, held);
  // Only the difference counts, as the setup may have read memory too. Reading entry by entry
  // would need at least 40 reads here.
  const int readsBefore = game.fake.reads();
  const auto entries = ReadHeldEntries(game.memory, G::kPid, inventory());
  EXPECT_EQ(entries.size(), 40u);
  EXPECT_EQ(entries[39], (ArrayEntry{1039, 39, G::Record(39)}));
  EXPECT_EQ(game.fake.reads() - readsBefore, 2);  // the pointer pair, then the entries
  EXPECT_TRUE(game.fake.writes().empty());
}

TEST_F(InventoryRulesTest, EntryCountsFollowTheSignedDifference) {
  const GameArray array = inventory();
  // 25 bytes hold two whole entries of 12, and the odd byte is ignored.
  EXPECT_EQ(ArrayEntryCount({0x999B00, 0x999B00 + 25, true}, array), 2);
  // An end below the begin gives -24 and counts as empty. Taken as unsigned, the same difference
  // would come out as more than 357 million entries.
  EXPECT_EQ(ArrayEntryCount({0x999B00 + 24, 0x999B00, true}, array), 0);
  EXPECT_EQ(ArrayEntryCount({}, array), 0);  // a failed read: both -1
}

TEST_F(InventoryRulesTest, TheRegisterSwitchFlipsAndReportsItsOldValue) {
  struct Case {
    uint8_t before, after;
  };
  // Any value other than 0 counts as on, so 7 becomes 0; flipping only the lowest bit would leave
  // 6. The old value is reported unchanged, as 7 and not as 1.
  for (const Case c : {Case{0, 1}, Case{1, 0}, Case{7, 0}}) {
    game.fake.Poke8(G::kRegisterSwitch, c.before);
    const SwitchToggle toggle = ToggleRegisterSwitch(game.memory, G::kPid, game.game.table);
    EXPECT_EQ(toggle.before, c.before);
    EXPECT_EQ(toggle.after, c.after);
    EXPECT_EQ(game.fake.Peek8(G::kRegisterSwitch), c.after);
  }
}

}  // namespace
