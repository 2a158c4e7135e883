/*
 * Tests the rules for counts and the level table directly on fake game memory, with no widgets. A
 * grid mode and row are resolved to the address of one value, and setting all listed values uses
 * such targets row by row. The catalog walk takes an array copy that the caller keeps between
 * calls, so it can append without rereading the array, yet it must notice when the game has moved
 * the inventory. Write addresses and read counts are checked as closely as the results, since a
 * stray write would change the game's own data.
 */
#include "pages/items/quantity_rules.h"

#include <gtest/gtest.h>

#include <numeric>

#include "fake_inventory_game.h"
#include "pages/items/level_table_rules.h"

namespace {

using G = FakeInventoryGame;
using Item = G::Item;

std::vector<int32_t> CatalogIds() {
  // The ids run from 1001 to 1408, so the item in catalog row i has id 1001 + i. The offset keeps
  // a row from passing for an id.
  std::vector<int32_t> ids(408);
  std::iota(ids.begin(), ids.end(), 1001);
  return ids;
}

class QuantityRulesTest : public testing::Test {
 protected:
  G game;
};

TEST_F(QuantityRulesTest, RowTargetsFollowTheMode) {
  game.SetInventory(G::kInventoryArea, {{1001, 3, G::Record(0)}, {1002, 4, G::Record(1)}});
  struct Case {
    GridMode mode;
    int row;
    std::optional<uint32_t> target;
  };
  // Row 0 is the header, so row n means entry n - 1. For items the target is the count at +4 of a
  // 12-byte entry; for levels it is an int32, so row 100 is the last at 99 * 4. The monster
  // register has no value to set and gives no target.
  const Case cases[] = {
      {GridMode::HeldItems, 1, G::kInventoryArea + 4},
      {GridMode::AddItems, 2, G::kInventoryArea + 12 + 4},
      {GridMode::AddItems, 3, std::nullopt},  // past the last entry
      {GridMode::AddItems, 0, std::nullopt},  // the header
      {GridMode::LevelRows, 1, G::kLevelTable},
      {GridMode::LevelRows, 100, G::kLevelTable + 99 * 4},
      {GridMode::LevelRows, 101, std::nullopt},
      {GridMode::MonsterRegister, 1, std::nullopt},
      {GridMode::None, 1, std::nullopt},
  };
  for (const Case& c : cases) {
    // Mode and row are packed into one number for the failure message. Rows here stay below 1000,
    // so the last three digits are the row.
    SCOPED_TRACE(static_cast<int>(c.mode) * 1000 + c.row);
    EXPECT_EQ(GridRowTarget(game.memory, game.game, c.mode, c.row), c.target);
  }
}

TEST_F(QuantityRulesTest, SettingAllListedWritesExactlyTheListedCounts) {
  game.SetInventory(G::kInventoryArea,
                    {{1001, 3, G::Record(0)}, {1002, 4, G::Record(1)}, {1003, 5, G::Record(2)}});
  // An entry just past the array must stay as it is.
  game.fake.Poke32(G::kInventoryArea + 36 + 4, 123);
  game.fake.ClearWrites();
  // The 4 counts the header too, so rows 1 to 3 are set. The last argument is the value, and 0 is
  // written like any other number.
  const std::vector<int> rows = SetListedValues(game.memory, game.game, GridMode::HeldItems, 4, 0);
  EXPECT_EQ(rows, (std::vector<int>{1, 2, 3}));
  ASSERT_EQ(game.fake.writes().size(), 3u);
  for (const Item& item : game.Inventory()) EXPECT_EQ(item.count, 0);
  EXPECT_EQ(game.fake.Peek32(G::kInventoryArea + 36 + 4), 123);
}

TEST_F(QuantityRulesTest, WalkOnAnEmptyInventoryAppendsEveryItemInCatalogOrderWithFewReads) {
  // Taking the array over beforehand keeps the takeover's own writes out of the log, so what
  // follows counts appends alone.
  ASSERT_TRUE(TakeArrayOver(game.memory, G::kPid, InventoryArray(game.game.table)).has_value());
  game.fake.ClearWrites();
  const int readsBefore = game.fake.reads();
  ArrayCopy copy;
  const auto steps =
      WalkItemCatalog(game.memory, G::kPid, game.game.table, CatalogIds(), 99, true, copy);
  ASSERT_EQ(steps.size(), 408u);
  const auto items = game.Inventory();
  ASSERT_EQ(items.size(), 408u);
  for (int i = 0; i < 408; ++i) {
    EXPECT_EQ(items[i], (Item{1001 + i, 99, G::Record(i)})) << i;
    EXPECT_EQ(steps[i].outcome.result, AddResult::Added);
    EXPECT_EQ(steps[i].outcome.index, i);
  }
  // Each append: the entry, then the end pointer (the first also the begin pointer).
  const auto& writes = game.fake.writes();
  // Two writes for each of 408 items and one begin pointer make 817. An entry is written before
  // the end pointer moves past it, so the game never sees an entry that is not filled in yet.
  ASSERT_EQ(writes.size(), 408u * 2 + 1);
  EXPECT_EQ(writes[0].address, G::kInventoryArea);
  EXPECT_EQ(writes[1].address, G::kInventoryBegin);
  EXPECT_EQ(writes[2].address, G::kInventoryEnd);
  EXPECT_EQ(writes.back().address, G::kInventoryEnd);
  EXPECT_EQ(writes[writes.size() - 2].address, G::kInventoryArea + 407 * 12);
  // The pointer pair once per catalog row and the array itself once: never once per entry.
  EXPECT_LE(game.fake.reads() - readsBefore, 408 + 2);
}

TEST_F(QuantityRulesTest, WalkOnAFullInventorySetsOrKeepsEveryCount) {
  std::vector<Item> full;
  // The inventory is full but in reverse: entry i holds id 1408 - i with count i. Catalog item
  // 1001 is therefore found at entry 407, which shows that the walk reports the array position and
  // not the catalog row.
  for (int i = 0; i < 408; ++i) full.push_back({1001 + 407 - i, i, G::Record(407 - i)});
  for (const bool setHeld : {false, true}) {
    SCOPED_TRACE(setHeld);
    game.SetInventory(G::kInventoryArea, full);
    game.fake.ClearWrites();
    ArrayCopy copy;
    const auto steps =
        WalkItemCatalog(game.memory, G::kPid, game.game.table, CatalogIds(), 50, setHeld, copy);
    // Entry 50 already has the count 50, yet all 408 are written, so an equal count is not
    // skipped. With setHeld off, a full inventory causes no writes.
    EXPECT_EQ(game.fake.writes().size(), setHeld ? 408u : 0u);
    EXPECT_EQ(steps[0].outcome.result, AddResult::Held);
    EXPECT_EQ(steps[0].outcome.index, 407);
    const auto items = game.Inventory();
    ASSERT_EQ(items.size(), 408u);
    EXPECT_EQ(items[5].count, setHeld ? 50 : 5);
  }
}

TEST_F(QuantityRulesTest, WalkTakesTheInventoryOverAgainWhenTheGameMovesItMidway) {
  ASSERT_TRUE(TakeArrayOver(game.memory, G::kPid, InventoryArray(game.game.table)).has_value());
  ArrayCopy copy;
  const std::vector<int32_t> all = CatalogIds();
  const std::vector<int32_t> first(all.begin(), all.begin() + 10);
  // This first walk leaves the copy describing ten items in the taken-over area. The same copy is
  // passed on below, where it no longer matches the game.
  WalkItemCatalog(game.memory, G::kPid, game.game.table, first, 99, true, copy);
  // A save is loaded: two items in the game's own storage.
  game.SetInventory(G::kHeapInventory, {{1001, 1, G::Record(0)}, {1300, 2, G::Record(299)}});
  game.fake.ClearWrites();
  const auto steps = WalkItemCatalog(game.memory, G::kPid, game.game.table, all, 99, false, copy);
  EXPECT_TRUE(steps[0].outcome.retaken);
  for (const auto& write : game.fake.writes()) {
    // The game's own storage may be read but not changed; the two items are copied out and the
    // additions go behind the copy.
    EXPECT_FALSE(write.address >= G::kHeap && write.address < G::kHeap + 0x1000);
  }
  const auto items = game.Inventory();
  // Two items are held and 406 are added. Item 1300 keeps its count of 2 and its second place, and
  // is not added again when the walk reaches it.
  ASSERT_EQ(items.size(), 408u);
  EXPECT_EQ(items[0], (Item{1001, 1, G::Record(0)}));
  EXPECT_EQ(items[1], (Item{1300, 2, G::Record(299)}));
  EXPECT_EQ(items[2], (Item{1002, 99, G::Record(1)}));
}

TEST_F(QuantityRulesTest, HalvingTheLevelTableSparesOnesAndTheLastEntry) {
  for (int k = 0; k < 100; ++k) game.fake.Poke32(G::kLevelTable + k * 4, 1000 + k);
  // The first five entries cover the edge cases: 1, 0 and -8 are left alone, 7 becomes 3 because
  // the division drops the remainder, and 2 is the smallest value that is halved.
  game.fake.Poke32(G::kLevelTable + 0 * 4, 1);
  game.fake.Poke32(G::kLevelTable + 1 * 4, 7);
  game.fake.Poke32(G::kLevelTable + 2 * 4, 0);
  game.fake.Poke32(G::kLevelTable + 3 * 4, -8);
  game.fake.Poke32(G::kLevelTable + 4 * 4, 2);
  const int written = HalveLevelTable(game.memory, game.game);
  // The last entry is not considered, which leaves 99, and the three spared values bring the count
  // to 96.
  EXPECT_EQ(written, 99 - 3);
  EXPECT_EQ(game.fake.Peek32(G::kLevelTable + 0 * 4), 1);
  EXPECT_EQ(game.fake.Peek32(G::kLevelTable + 1 * 4), 3);
  EXPECT_EQ(game.fake.Peek32(G::kLevelTable + 2 * 4), 0);
  EXPECT_EQ(game.fake.Peek32(G::kLevelTable + 3 * 4), -8);
  EXPECT_EQ(game.fake.Peek32(G::kLevelTable + 4 * 4), 1);
  EXPECT_EQ(game.fake.Peek32(G::kLevelTable + 98 * 4), 1098 / 2);
  EXPECT_EQ(game.fake.Peek32(G::kLevelTable + 99 * 4), 1099);
  for (const auto& write : game.fake.writes()) EXPECT_LT(write.address, G::kLevelTable + 99 * 4);
}

TEST_F(QuantityRulesTest, TheLevelTableIsReadInOneBlockAndFailsWhole) {
  for (int k = 0; k < 100; ++k) game.fake.Poke32(G::kLevelTable + k * 4, 10 * k);
  const LevelTableValues values = ReadLevelTable(game.memory, game.game);
  EXPECT_EQ(values[0], 0);
  EXPECT_EQ(values[99], 990);
  game.game.gamePid = 0;
  // A failed read fills the whole table with -1 and leaves no partial values. A real entry may be
  // 0, as the first one above is, so 0 could not mark a failure.
  for (int32_t v : ReadLevelTable(game.memory, game.game)) EXPECT_EQ(v, -1);
}

}  // namespace
