/*
 * Tests the buttons and cell edits that set counts in bulk, checking the fake game's arrays, the
 * grid, the held marks and the sounds together. The number box supplies the value for the count
 * buttons. Bulk additions first take the array over, then walk the catalog and add what is
 * missing, while the current-row and all-listed buttons write counts of rows already in the grid.
 * Those two need the inventory listed first, because the listing decides which rows exist.
 */
#include "pages/items/quantity_group.h"

#include <QPushButton>

#include "inventory_groups_fixture.h"

namespace {

using QuantityGroupTest = InventoryGroupsTest;

TEST_F(QuantityGroupTest, TheCaptionsFollowTheNumberBox) {
  // The captions already carry the starting number, 99, before anything is typed. Buttons are
  // looked up by the fixed part in front of the number, so the lookup still works after the
  // caption changes.
  EXPECT_EQ(quantities.button("选中＝")->text(), "选中＝99");
  EXPECT_EQ(quantities.button("未得物品＝")->text(), "未得物品＝99");
  Type(quantities.numberBox(), "50");
  for (const char* prefix : {"选中＝", "拥有＝", "全部物品＝", "未得物品＝"}) {
    ASSERT_NE(quantities.button(prefix), nullptr) << prefix;
    EXPECT_EQ(quantities.button(prefix)->text(), QString::fromUtf8(prefix) + "50");
  }
}

TEST_F(QuantityGroupTest, CellEditsWriteOnlyFromTheCountColumnAndEnterMovesDown) {
  game.SetInventory(
      G::kInventoryArea,
      {{ItemId(0), 4, G::Record(0)}, {ItemId(1), 5, G::Record(1)}, {ItemId(2), 6, G::Record(2)}});
  inventory.listHeldItems();
  game.fake.ClearWrites();

  const auto edit = [&](int row, int column, const QString& text) {
    // An editor that Enter left open below the last edit is closed first.
    if (auto* open = qobject_cast<QLineEdit*>(QApplication::focusWidget())) {
      QTest::keyClick(open, Qt::Key_Escape);
    }
    table()->setFocus();
    // Grid rows count the header as row 0, but the table widget does not, so grid row 2 is table
    // row 1.
    table()->setCurrentCell(row - 1, column);
    table()->editItem(table()->item(row - 1, column));
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    // A failed assertion leaves just this lambda. The test itself goes on, and its later checks
    // would then fail as well.
    ASSERT_NE(editor, nullptr);
    editor->selectAll();
    QTest::keyClicks(editor, text);
    QTest::keyClick(editor, Qt::Key_Return);
    QApplication::processEvents();
  };
  // Column 1 is not the count column, so the edit must end without a single write.
  edit(1, 1, "12345");
  EXPECT_TRUE(game.fake.writes().empty());

  edit(2, 2, "0");
  EXPECT_EQ(game.Inventory()[1].count, 0);
  // Enter went on to the cell below, open for editing.
  EXPECT_EQ(table()->currentRow(), 2);
  EXPECT_EQ(table()->currentColumn(), 2);
  auto* next = qobject_cast<QLineEdit*>(QApplication::focusWidget());
  ASSERT_NE(next, nullptr);
  // The next cell's editor still holds the old count. Selecting it all makes the typed text
  // replace the count and not extend it.
  next->selectAll();
  QTest::keyClicks(next, "77.9");
  QTest::keyClick(next, Qt::Key_Return);
  QApplication::processEvents();
  // The fraction is cut off, not rounded: 77.9 is stored as 77.
  EXPECT_EQ(game.Inventory()[2].count, 77);
  EXPECT_EQ(game.fake.writes().size(), 2u);
  EXPECT_TRUE(sounds.played().size() == 1u);  // the listing's; edits are silent
}

TEST_F(QuantityGroupTest, CurrentRowAndAllListedWriteTheirRowsOnly) {
  game.SetInventory(
      G::kInventoryArea,
      {{ItemId(0), 4, G::Record(0)}, {ItemId(1), 5, G::Record(1)}, {ItemId(2), 6, G::Record(2)}});
  // Three entries fill 36 bytes, so this is the count of a fourth that is not part of the list. It
  // must still be 321 after all listed rows are set.
  game.fake.Poke32(G::kInventoryArea + 36 + 4, 321);
  inventory.listHeldItems();
  game.fake.ClearWrites();
  sounds.Clear();

  // With no row selected nothing is written, but the call still sounds. It is the first of the
  // three sounds counted at the end, before the two button clicks.
  quantities.setCurrentRow();  // no current row yet
  EXPECT_TRUE(game.fake.writes().empty());
  table()->setCurrentCell(1, 0);
  Type(quantities.numberBox(), "8");
  QTest::mouseClick(quantities.button("选中＝"), Qt::LeftButton);
  EXPECT_EQ(game.Inventory()[1].count, 8);
  EXPECT_EQ(Cell(2, 2), "8");

  game.fake.ClearWrites();
  QTest::mouseClick(quantities.button("拥有＝"), Qt::LeftButton);
  EXPECT_EQ(game.fake.writes().size(), 3u);
  for (const Item& item : game.Inventory()) EXPECT_EQ(item.count, 8);
  EXPECT_EQ(game.fake.Peek32(G::kInventoryArea + 36 + 4), 321);
  EXPECT_EQ(Cell(1, 2), "8");
  EXPECT_EQ(sounds.played(), (std::vector<Sound>(3, Sound::On)));
}

TEST_F(QuantityGroupTest, AllItemsOnAnEmptyInventoryHoldsEveryItemAtTheNumber) {
  QTest::mouseClick(quantities.button("全部物品＝"), Qt::LeftButton);
  const auto items = game.Inventory();
  ASSERT_EQ(items.size(), 408u);
  for (int r = 0; r < 408; ++r) EXPECT_EQ(items[r], (Item{ItemId(r), 99, G::Record(r)})) << r;
  // 408 items and the header row make 409. The last item is therefore grid row 408 but table row
  // 407, which the walk leaves as the current cell.
  EXPECT_EQ(quantities.grid().rowCount(), 409);
  EXPECT_EQ(Cell(408, 1), ItemName(407));
  EXPECT_EQ(Cell(408, 2), "99");
  EXPECT_EQ(list()->item(407)->text(), kHeldMark + ItemName(407));
  EXPECT_EQ(table()->currentRow(), 407);
  EXPECT_EQ(table()->currentColumn(), 2);
  EXPECT_EQ(sounds.played(), (std::vector<Sound>{Sound::On}));  // the takeover's only

  // Everything held: the missing-items walk adds nothing after its takeover.
  game.fake.ClearWrites();
  Type(quantities.numberBox(), "5");
  QTest::mouseClick(quantities.button("未得物品＝"), Qt::LeftButton);
  // The takeover writes the array back to its own place and sets the begin and end pointers. An
  // added entry would show up as a write to some other address.
  for (const auto& write : game.fake.writes()) {
    EXPECT_TRUE(write.address == G::kInventoryArea || write.address == G::kInventoryBegin ||
                write.address == G::kInventoryEnd);
  }
  // The box says 5, but items already held keep their 99 when only missing ones are added.
  EXPECT_EQ(game.Inventory()[0].count, 99);
}

// 408 entries, one of them an id no catalog row has: the grid has a row for each, yet the last
// catalog item is not held, and both walks must add it.
TEST_F(QuantityGroupTest, AnUnknownIdDoesNotCountAsAHeldCatalogItem) {
  for (const bool all : {true, false}) {
    SCOPED_TRACE(all);
    std::vector<Item> held;
    for (int r = 0; r < 407; ++r) held.push_back({ItemId(r), 1, G::Record(r)});
    held.push_back({999999, 1, G::Record(0)});
    game.SetInventory(G::kInventoryArea, held);
    if (all) {
      quantities.setAllItems();
    } else {
      quantities.addMissingItems();
    }
    const auto items = game.Inventory();
    // 407 known items and the unknown id make 408 entries, and the one missing item makes 409.
    // Comparing the entry count with the catalog size would wrongly report everything as held.
    ASSERT_EQ(items.size(), 409u);
    EXPECT_EQ(items[408], (Item{ItemId(407), 99, G::Record(407)}));
    EXPECT_EQ(items[0].count, all ? 99 : 1);
  }
}

TEST_F(QuantityGroupTest, AllItemsSetsHeldCountsAndMissingItemsKeepsThem) {
  for (const bool all : {true, false}) {
    SCOPED_TRACE(all);
    // The array starts in the game's own heap here, so the walk must move it before it can append.
    game.SetInventory(G::kHeapInventory, {{ItemId(5), 1, G::Record(5)}});
    Type(quantities.numberBox(), "30");
    if (all) {
      quantities.setAllItems();
    } else {
      quantities.addMissingItems();
    }
    const auto items = game.Inventory();
    ASSERT_EQ(items.size(), 408u);
    // The held item keeps its place at the front. The other 407 follow in catalog order, so item 0
    // comes second.
    EXPECT_EQ(items[0], (Item{ItemId(5), all ? 30 : 1, G::Record(5)}));
    EXPECT_EQ(items[1], (Item{ItemId(0), 30, G::Record(0)}));
    EXPECT_EQ(Cell(1, 2), all ? "30" : "1");
  }
}

TEST_F(QuantityGroupTest, RegisterAllOnAddsTheMissingMonstersAndNothingToAFullRegister) {
  game.SetRegister(G::kHeapRegister, {MonsterId(3)});
  QTest::mouseClick(quantities.button("怪物登记全开"), Qt::LeftButton);
  const auto ids = game.Register();
  // One monster is registered already, so 161 are added to reach 162. As with items, the
  // registered one stays first.
  ASSERT_EQ(ids.size(), 162u);
  EXPECT_EQ(ids[0], MonsterId(3));
  EXPECT_EQ(ids[1], MonsterId(0));
  EXPECT_EQ(quantities.grid().rowCount(), 163);

  game.fake.ClearWrites();
  quantities.registerAllMonsters();
  // Only the takeover's copy in place and its two pointers.
  EXPECT_EQ(game.fake.writes().size(), 3u);
  EXPECT_EQ(game.Register().size(), 162u);

  QTest::mouseClick(quantities.button("怪物登记全关"), Qt::LeftButton);
  EXPECT_TRUE(game.Register().empty());
  // An empty register leaves the header as the grid's only row.
  EXPECT_EQ(quantities.grid().rowCount(), 1);
}

TEST_F(QuantityGroupTest, WithoutAGameTheBulkButtonsAreSilentAndTheOthersOnlySound) {
  game.game.gamePid = 0;
  // The three catalog-wide actions give up before their sound when there is no process. The two
  // calls further down sound regardless, which accounts for the count of two.
  quantities.setAllItems();
  quantities.addMissingItems();
  quantities.registerAllMonsters();
  EXPECT_TRUE(sounds.played().empty());
  quantities.setCurrentRow();
  quantities.setAllListed();
  EXPECT_EQ(sounds.played(), (std::vector<Sound>(2, Sound::On)));
  EXPECT_TRUE(game.fake.writes().empty());
}

}  // namespace
