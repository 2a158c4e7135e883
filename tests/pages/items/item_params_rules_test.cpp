/*
 * Checks the rules behind the item page without any widgets: which parts a type shows, how its
 * special codes map to selector entries, how names are read, and how the fields are laid out. The
 * type and special rules are plain functions of numbers and need no game. Reading names goes
 * through a fake process memory, where a missing process must still give a full-sized result. The
 * field table is checked as a whole, for its row count, distinct names and bounds, because the
 * page addresses its controls by row in that table.
 */
#include "pages/items/item_params_rules.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "fake_game_memory.h"
#include "link/game_watcher.h"
#include "link/process_memory.h"

namespace {

constexpr uint32_t kTable = 0x9D73B8;
constexpr int32_t kPid = 31;

class ItemParamsRulesTest : public testing::Test {
 protected:
  void SetUp() override {
    fake.Map(kTable, kItemRecordCount * kItemRecordStride + 0x100);
    game.gamePid = kPid;
    game.table.itemTable = kTable;
  }
  static uint32_t Record(int r) { return kTable + static_cast<uint32_t>(r) * kItemRecordStride; }

  FakeGameMemory fake;
  // Declared after the fake memory it is built on, because members are initialised in declaration
  // order.
  ProcessMemory memory{fake};
  GameLink game;
};

TEST_F(ItemParamsRulesTest, EachTypeShowsItsOwnParts) {
  struct Case {
    int type;
    bool weapon, effect, nine, recipe, special;
  };
  // The columns follow the order of the struct: weapon, effect, nine attributes, recipe, special.
  // Type 0 stands for a byte outside 1 to 12 and gets the nine attributes and nothing else.
  const Case cases[] = {
      {1, false, true, false, false, true},   // 恢复
      {2, false, true, false, false, true},   // 暗器
      {3, false, true, true, false, true},    // 仙宝
      {4, false, false, true, false, false},  // 古董
      {5, false, false, true, false, false},  // 矿石
      {6, false, false, true, false, false},  // 剧情
      {7, false, false, true, false, true},   // 防具
      {8, false, false, true, false, false},  // 头戴
      {9, false, false, true, false, false},  // 脚穿
      {10, false, false, true, false, true},  // 饰品
      {11, true, false, true, false, true},   // 武器
      {12, false, false, true, true, false},  // 尸块
      {0, false, false, true, false, false},  // a byte that names no type
  };
  for (const Case& c : cases) {
    const ItemTypeView view = ViewOfType(c.type);
    EXPECT_EQ(view.weaponGroup, c.weapon) << c.type;
    // The weapon column is used twice, since the weapon group and the weapon kind selector go
    // together for every type listed.
    EXPECT_EQ(view.weaponKind, c.weapon) << c.type;
    EXPECT_EQ(view.effectGroup, c.effect) << c.type;
    EXPECT_EQ(view.nineAttributes, c.nine) << c.type;
    EXPECT_EQ(view.recipe, c.recipe) << c.type;
    EXPECT_EQ(view.special, c.special) << c.type;
  }
}

TEST_F(ItemParamsRulesTest, SpecialIsRebuiltPerTypeAndSelectedByItsOwnRule) {
  EXPECT_EQ(SpecialEntries(2).size(), 3u);
  EXPECT_EQ(SpecialEntries(1).size(), 16u);
  EXPECT_EQ(SpecialEntries(3).size(), 16u);
  EXPECT_EQ(SpecialEntries(10).size(), 6u);
  EXPECT_EQ(SpecialEntries(7).size(), 2u);
  EXPECT_EQ(SpecialEntries(4).size(), 1u);
  for (int type = 0; type <= 12; ++type) {
    const auto entries = SpecialEntries(type);
    EXPECT_STREQ(entries[0].text, "通常");
    EXPECT_EQ(entries[0].data, 0);
    // Each entry's value selects that entry again.
    for (size_t e = 0; e < entries.size() && ViewOfType(type).special; ++e) {
      EXPECT_EQ(SpecialEntryOf(type, entries[e].data), static_cast<int>(e)) << type << " " << e;
    }
  }
  // Codes start at a different base for each type. A weapon's 22 is entry 22 - 21 = 1 and an
  // accessory's 24 is entry 24 - 19 = 5, while armour has one effect, stored as 32.
  EXPECT_EQ(SpecialEntries(11)[1].data, 22);
  EXPECT_EQ(SpecialEntries(10)[5].data, 24);
  EXPECT_EQ(SpecialEntries(7)[1].data, 32);
  struct Case {
    int type;
    int32_t byte;
    int entry;
  };
  const Case cases[] = {
      {7, 5, 1},                         // armour: any code shows its one effect
      {11, 21, 0},                       // weapon: 21 - 21
      {11, 25, -1},                      // past the weapon list: no entry
      {1, 16, -1},                       // past the fifteen
      {10, 19, 0},                       // accessory: 19 - 19
      {10, 25, -1},                      // past the accessory codes
      {4, 3, record_field::kKeepEntry},  // no codes: the selector stays as rebuilt
  };
  // A result of -1 means that no entry fits the byte. The keep marker is a separate answer,
  // telling the page to leave the selection alone.
  for (const Case& c : cases) EXPECT_EQ(SpecialEntryOf(c.type, c.byte), c.entry) << c.type;
}

TEST_F(ItemParamsRulesTest, AllNamesComeFromOneBlockRead) {
  // The names come back as the raw bytes up to the first zero, with no decoding. The first and
  // last records are filled so that a wrong stride or a short block would show.
  fake.PokeBytes(Record(0) + item_field::kName, std::string("\xCC\xFA\xBD\xA3\0", 5));
  fake.PokeBytes(Record(407) + item_field::kName, std::string("last\0", 5));
  const int readsBefore = fake.reads();
  const std::vector<std::string> names = ReadItemNames(memory, game);
  EXPECT_EQ(fake.reads(), readsBefore + 1);
  ASSERT_EQ(names.size(), 408u);
  EXPECT_EQ(names[0], "\xCC\xFA\xBD\xA3");
  EXPECT_EQ(names[1], "");
  EXPECT_EQ(names[407], "last");

  game.gamePid = 0;
  const std::vector<std::string> none = ReadItemNames(memory, game);
  // Without a process the result still has 408 entries, all empty, so indexing it by row stays
  // valid.
  ASSERT_EQ(none.size(), 408u);
  EXPECT_EQ(none[0], "");
}

TEST_F(ItemParamsRulesTest, TheTableKeepsOneRowPerFieldAndDistinctNames) {
  const RecordFieldTable table = ItemFieldTable();
  ASSERT_EQ(table.size(), static_cast<size_t>(item_row::kCount));
  std::set<std::string> names;
  int shownOnly = 0;
  for (const RecordField& field : table) {
    // A field without a name of its own is identified by its caption, so either one must be
    // present.
    const std::string name = field.name ? field.name : field.caption;
    EXPECT_FALSE(name.empty());
    // Check boxes 水..土 and the attribute boxes share their captions, told apart by role.
    if (field.kind != record_field::Kind::Toggle) {
      // insert reports false when the name is already in the set, which makes a duplicate fail
      // with that name in the message.
      EXPECT_TRUE(names.insert(name).second) << name;
    }
    if (field.readOnly) ++shownOnly;
  }
  EXPECT_EQ(shownOnly, 6);  // 代码 and the five at 2FC..306
  // Every field lies inside the 800-byte record.
  const RecordSpan span = SpanOf(table);
  EXPECT_GE(span.first, 0);
  // The end is computed in 64 bits from the first offset and the size. It may equal 800, since a
  // field can finish exactly at the end of the record.
  EXPECT_LE(span.first + static_cast<int64_t>(span.size), int64_t{kItemRecordStride});
}

}  // namespace
