/*
 * Drives the inventory page through simulated clicks, key presses and direct calls, and compares
 * the results in the fake game's memory, the quantity grid, the list rows and the recorded sounds.
 * Opening the item list for adding moves the game's array into its fixed area; activating a row
 * then appends an entry there, extends the grid and marks the list row. Grid texts count the
 * heading as row 0 while the table's current row starts at the first entry, so entry 0 is read
 * with Cell(1, ...) but selected as row 0.
 */
#include "pages/items/inventory_group.h"

#include <QCheckBox>
#include <QPushButton>

#include "inventory_groups_fixture.h"

namespace {

using InventoryGroupTest = InventoryGroupsTest;

TEST_F(InventoryGroupTest, AnEmptyInventoryIsTakenOverAndTheFirstItemLandsAtTheAreasStart) {
  QTest::mouseClick(inventory.button("物品添加"), Qt::LeftButton);
  EXPECT_EQ(quantities.grid().mode(), GridMode::AddItems);
  EXPECT_EQ(quantities.grid().rowCount(), 1);
  EXPECT_EQ(list()->count(), 408);
  // The catalog's no-item row (id 0) is not offered.
  for (int r = 0; r < list()->count(); ++r) EXPECT_NE(list()->item(r)->data(Qt::UserRole), 0);
  // The fake starts the inventory in its heap at 0x2000000, so both pointers at 0x999B00 show that
  // opening the list alone did the takeover, before any item was added.
  EXPECT_EQ(game.fake.Peek32(G::kInventoryBegin), 0x999B00);
  EXPECT_EQ(game.fake.Peek32(G::kInventoryEnd), 0x999B00);

  // Text that is not a number does not block the add: the entry is written with a count of 0.
  Type(inventory.quantityBox(), "abc");
  Activate(3);
  EXPECT_EQ(game.Inventory(), (std::vector<Item>{{ItemId(3), 0, G::Record(3)}}));
  // One entry is 12 bytes (id, count, record), so the end moves from 0x999B00 to 0x999B0C.
  EXPECT_EQ(game.fake.Peek32(G::kInventoryEnd), 0x999B0C);
  EXPECT_EQ(Cell(1, 0), "1");
  EXPECT_EQ(Cell(1, 1), ItemName(3));
  EXPECT_EQ(Cell(1, 2), "0");
  EXPECT_EQ(list()->item(3)->text(), kHeldMark + ItemName(3));
  // The new entry's count cell becomes current, ready for typing a quantity.
  EXPECT_EQ(table()->currentRow(), 0);
  EXPECT_EQ(table()->currentColumn(), 2);
  EXPECT_EQ(sounds.played(), (std::vector<Sound>{Sound::On, Sound::On}));
}

TEST_F(InventoryGroupTest, AddingAHeldItemOnlyMovesTheCurrentCell) {
  game.SetInventory(G::kHeapInventory,
                    {{ItemId(0), 4, G::Record(0)}, {ItemId(7), 2, G::Record(7)}});
  inventory.openItemAdding();
  table()->setCurrentCell(0, 0);
  // Opening the list has already written the takeover, so the log is cleared here to hold only
  // what the add writes.
  game.fake.ClearWrites();
  // The 60 must be ignored, because item 7 is already held with a count of 2. It is entry 1, which
  // makes it table row 1 and grid row 2.
  Type(inventory.quantityBox(), "60");
  Activate(7);
  EXPECT_TRUE(game.fake.writes().empty());
  EXPECT_EQ(quantities.grid().rowCount(), 3);
  EXPECT_EQ(table()->currentRow(), 1);
  EXPECT_EQ(table()->currentColumn(), 2);
  EXPECT_EQ(Cell(2, 2), "2");
}

TEST_F(InventoryGroupTest, ADoubleClickAddsToTheRegisterWithoutACount) {
  game.SetRegister(G::kHeapRegister, {MonsterId(0)});
  QTest::mouseClick(inventory.button("怪物登记"), Qt::LeftButton);
  EXPECT_EQ(list()->count(), 162);
  EXPECT_EQ(table()->horizontalHeaderItem(1)->text(), "    怪物名称");
  EXPECT_EQ(table()->horizontalHeaderItem(2)->text(), "无");
  EXPECT_EQ(list()->item(0)->text().left(3), kHeldMark);

  const QRect rect = list()->visualItemRect(list()->item(2));
  // An item view accepts a double click only on the item it last saw pressed, so a plain click on
  // the same spot comes first. That click must not add anything itself: the register gains exactly
  // one id.
  QTest::mouseClick(list()->viewport(), Qt::LeftButton, {}, rect.center());
  QTest::mouseDClick(list()->viewport(), Qt::LeftButton, {}, rect.center());
  EXPECT_EQ(game.Register(), (std::vector<int32_t>{MonsterId(0), MonsterId(2)}));
  EXPECT_EQ(game.fake.Peek32(G::kRegisterBegin), 0x99B000);
  EXPECT_EQ(Cell(2, 2), "");
  // Register entries have no count, so the name column becomes current instead of column 2.
  EXPECT_EQ(table()->currentColumn(), 1);
}

TEST_F(InventoryGroupTest, AnInventoryTheGameMovedBackIsShownAsItIsBeforeTheAdd) {
  inventory.openItemAdding();
  Activate(0);
  // A save is loaded: the game holds two other items in its own storage.
  game.SetInventory(G::kHeapInventory,
                    {{ItemId(5), 3, G::Record(5)}, {ItemId(6), 1, G::Record(6)}});
  // The add has to notice that the pointers left the area, copy the two loaded entries in and
  // append behind them. No quantity was typed, and the new entry gets a count of 1.
  Activate(9);
  EXPECT_EQ(game.fake.Peek32(G::kInventoryBegin), 0x999B00);
  EXPECT_EQ(game.Inventory(), (std::vector<Item>{{ItemId(5), 3, G::Record(5)},
                                                 {ItemId(6), 1, G::Record(6)},
                                                 {ItemId(9), 1, G::Record(9)}}));
  // Heading plus three entries. The grid is rebuilt from the loaded inventory, so item 0 from
  // before the load is gone and item 5 stands in row 1.
  EXPECT_EQ(quantities.grid().rowCount(), 4);
  EXPECT_EQ(Cell(1, 1), ItemName(5));
  EXPECT_EQ(Cell(3, 1), ItemName(9));
  EXPECT_EQ(Cell(3, 0), "3");
}

TEST_F(InventoryGroupTest, ListingShowsEveryEntryAndWritesNothingAndWorksWithoutAGame) {
  game.SetInventory(
      G::kHeapInventory,
      {{ItemId(2), 8, G::Record(2)}, {99999, 1, G::Record(0)}, {ItemId(4), 6, G::Record(4)}});
  game.fake.ClearWrites();
  QTest::mouseClick(inventory.button("现有物品数量修改"), Qt::LeftButton);
  EXPECT_EQ(quantities.grid().mode(), GridMode::HeldItems);
  EXPECT_EQ(quantities.grid().rowCount(), 4);
  // The unknown id keeps its row, so row 3 still stands for entry 2.
  EXPECT_TRUE(Cell(2, 1).contains("99999"));
  EXPECT_EQ(Cell(3, 1), ItemName(4));
  EXPECT_EQ(Cell(3, 2), "6");
  EXPECT_EQ(list()->item(2)->text(), ItemName(2));  // listing marks nothing
  EXPECT_TRUE(game.fake.writes().empty());

  // With process id 0 there is no game to read, so the grid shrinks to its heading, yet listing
  // still plays its sound.
  game.game.gamePid = 0;
  sounds.Clear();
  inventory.listHeldItems();
  EXPECT_EQ(quantities.grid().rowCount(), 1);
  EXPECT_EQ(sounds.played(), (std::vector<Sound>{Sound::On}));
  // The takeover stays silent without a game.
  inventory.openItemAdding();
  EXPECT_EQ(sounds.played().size(), 1u);
}

TEST_F(InventoryGroupTest, SearchFindsTheNextMatchAndWrapsToRowZero) {
  inventory.openItemAdding();
  // A row whose name occurs in no other row.
  int unique = -1;
  for (int r = 0; r < 408 && unique < 0; ++r) {
    int found = 0;
    // The row always matches itself, so a total of 1 means that no other name contains this one. A
    // name that is part of a longer name would give the search a second hit.
    for (int o = 0; o < 408; ++o) found += ItemName(o).contains(ItemName(r)) ? 1 : 0;
    if (found == 1) unique = r;
  }
  ASSERT_GE(unique, 0);
  inventory.searchBox()->setText(ItemName(unique));
  // The search starts below the current row. Standing on the only match, it finds nothing further
  // and falls back to row 0; the next search starts from there and reaches the match.
  list()->setCurrentRow(unique);
  sounds.Clear();
  QTest::mouseClick(inventory.button("搜索"), Qt::LeftButton);
  EXPECT_EQ(list()->currentRow(), 0);
  inventory.findNextItem();
  EXPECT_EQ(list()->currentRow(), unique == 0 ? 0 : unique);
  // Every search ends with the sound, whether it found a row or wrapped to row 0.
  EXPECT_EQ(sounds.played(), (std::vector<Sound>{Sound::On, Sound::On}));

  // The mark is part of the row text: searching for it walks the held rows.
  Activate(10);
  Activate(20);
  // Only rows 10 and 20 carry the mark. Row 0 is not held, so ending there after row 20 means the
  // search wrapped, not that it found a match.
  list()->setCurrentRow(0);
  inventory.searchBox()->setText("√");
  inventory.findNextItem();
  EXPECT_EQ(list()->currentRow(), 10);
  inventory.findNextItem();
  EXPECT_EQ(list()->currentRow(), 20);
  inventory.findNextItem();
  EXPECT_EQ(list()->currentRow(), 0);
}

TEST_F(InventoryGroupTest, RemovingAllItemsEmptiesTheGameAndTheGridButKeepsTheMarks) {
  inventory.openItemAdding();
  Activate(1);
  Activate(2);
  QTest::mouseClick(inventory.button("全删"), Qt::LeftButton);
  EXPECT_TRUE(game.Inventory().empty());
  // Emptying moves only the end pointer back; the array stays in the takeover area.
  EXPECT_EQ(game.fake.Peek32(G::kInventoryBegin), 0x999B00);
  EXPECT_EQ(quantities.grid().rowCount(), 1);
  EXPECT_EQ(list()->item(2)->text(), kHeldMark + ItemName(2));
}

TEST_F(InventoryGroupTest, TheRegisterSwitchShowsTheValueWrittenAndSoundsByTheOldOne) {
  game.fake.Poke8(G::kRegisterSwitch, 1);
  // Setting the box from code leaves the game's byte alone; only the click flips it. The byte goes
  // from 1 to 0 with the Off sound, then from 0 to 1 with the On sound.
  inventory.registerSwitch()->setChecked(true);
  QTest::mouseClick(inventory.registerSwitch(), Qt::LeftButton);
  EXPECT_EQ(game.fake.Peek8(G::kRegisterSwitch), 0);
  EXPECT_FALSE(inventory.registerSwitch()->isChecked());
  // The box says off, the game says off: the next click turns it on whatever the box showed.
  QTest::mouseClick(inventory.registerSwitch(), Qt::LeftButton);
  EXPECT_EQ(game.fake.Peek8(G::kRegisterSwitch), 1);
  EXPECT_TRUE(inventory.registerSwitch()->isChecked());
  EXPECT_EQ(sounds.played(), (std::vector<Sound>{Sound::Off, Sound::On}));
}

TEST_F(InventoryGroupTest, TheLevelTableIsListedAndHalvedBelowItsLastEntry) {
  // Entry 0 is 1 and entry k is 7 * k, so the values are distinct and the odd ones show how
  // halving rounds.
  for (int k = 0; k < 100; ++k) game.fake.Poke32(G::kLevelTable + k * 4, k == 0 ? 1 : 7 * k);
  QTest::mouseClick(inventory.button("升级经验"), Qt::LeftButton);
  EXPECT_EQ(quantities.grid().mode(), GridMode::LevelRows);
  EXPECT_EQ(quantities.grid().rowCount(), 101);
  EXPECT_EQ(table()->horizontalHeaderItem(1)->text(), "     人物等级");
  EXPECT_EQ(Cell(1, 1), "第0级");
  EXPECT_EQ(Cell(100, 1), "第99级");
  EXPECT_EQ(Cell(2, 2), "7");

  QTest::mouseClick(inventory.button("经验\\2"), Qt::LeftButton);
  // Entry 0 stays at 1, where plain halving would give 0. Entry 1 goes from 7 to 3, rounded down,
  // and the last entry keeps its 693.
  EXPECT_EQ(Cell(1, 2), "1");
  EXPECT_EQ(Cell(2, 2), "3");
  EXPECT_EQ(Cell(100, 2), QString::number(7 * 99));
  EXPECT_EQ(game.fake.Peek32(G::kLevelTable + 99 * 4), 7 * 99);
}

}  // namespace
