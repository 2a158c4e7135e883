// What the four record pages (items, skills, combos, enemies) do alike, once for each of their
// descriptors: the list at start-up, one block read per chosen row that writes nothing, a load
// without a game, "读取…名称", the search and the rename of a row. What only one page does is
// tested with that page.
#include <gtest/gtest.h>

#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include "pages/battle/enemy_params_page.h"
#include "pages/items/item_params_page.h"
#include "pages/skills/combo_params_page.h"
#include "pages/skills/skill_params_page.h"
#include "record_page_fixture.h"
#include "shell/gbk_text.h"
#include "shell/value_box.h"

namespace {

using Sound = RecordingPromptSounds::Sound;
// A gamePid of 0 counts as no game, so an attached one needs another number.
constexpr int32_t kPid = 77;

// One record page as this test drives it.
struct PageCase {
  // Becomes the suffix of the generated test names, so it must be unique and made of letters,
  // digits or underscores.
  const char* name;
  const RecordPageDescriptor& (*descriptor)();
  // A pointer to member, so that one SetUp can fill in the address of whichever table the page
  // uses.
  uint32_t GameAddressTable::*table;
  uint32_t tableAddress;
  uint32_t stride;
  int firstRows;   // rows at start-up
  int gameNames;   // rows after "读取…名称"
  int32_t nameOffset;  // the name's offset in a record
  // Counted in GBK bytes without the ending zero, which is written in addition.
  int nameBytes;   // the longest name a record keeps
  const char* readNames;
  const char* list;
  const char* searchText;  // null: no search
  const char* searchName;
  bool renames;  // a written name shows in its row
  // The name box of a page.
  ValueBox* (*nameBox)(RecordPage& page);
};

// The combos differ most: they have no search, their rows keep the catalog names when a name is
// typed, and their name box sits in the list group. The enemies start with 167 catalog rows but
// get 162 from the game, so reading the names shortens that list.
const PageCase kPages[] = {
    {"items", ItemParamsDescriptor, &GameAddressTable::itemTable, 0x9D73B8, kItemRecordStride, 408,
     408, item_field::kName, 30, "读取物品名称", "物品列表", "物品名称", "物品搜索", true,
     [](RecordPage& page) { return page.edit->controls().box(item_row::kName); }},
    {"skills", SkillParamsDescriptor, &GameAddressTable::skillTable, 0x99F934, kSkillRecordStride,
     187, 187, 0, 10, "读取技能名称", "技能列表", "技能名称", "技能搜索", true,
     [](RecordPage& page) { return page.edit->controls().box(skill_row::kName); }},
    {"combos", ComboParamsDescriptor, &GameAddressTable::comboTable, 0xA38E38, kComboRecordStride,
     10, 10, 0, 20, "读取合击名称", "合击列表", nullptr, nullptr, false,
     [](RecordPage& page) { return page.list->fields()->controls().box(combo_row::kName); }},
    {"enemies", EnemyParamsDescriptor, &GameAddressTable::enemyTable, 0x975F7C, kEnemyRecordStride,
     167, 162, enemy_field::kName, 28, "读取敌人名称", "敌人列表", "敌人名称", "搜索敌人名称", true,
     [](RecordPage& page) { return EnemyNameBox(*page.list); }},
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in PageCase's namespace.
// Without it a failure would print the parameter as raw bytes.
void PrintTo(const PageCase& page, std::ostream* out) {
  *out << page.name;
}

// RecordPageGame is a base class, so the memory, link, sounds and context are built before `page`
// and outlive it.
class RecordPagesTest : public testing::TestWithParam<PageCase>, protected RecordPageGame {
 protected:
  // The mapping begins 0x100 before the table and is 0x200 longer than the records, which leaves
  // 0x100 spare bytes at both ends. It covers gameNames records, so an enemy row from 162 on is
  // not fully backed by memory. The tests choose rows below 10.
  void SetUp() override {
    const PageCase& p = GetParam();
    // Room before the first record (a skill's id) and after the last one.
    fake.Map(p.tableAddress - 0x100, p.stride * static_cast<uint32_t>(p.gameNames) + 0x200);
    game.gamePid = kPid;
    // Sets the one field of the address table that this case's pointer to member selects.
    game.table.*p.table = p.tableAddress;
    page = MakeRecordPage(p.descriptor(), context, Catalogs());
    window.setLayout(new QHBoxLayout);
    window.layout()->addWidget(page.list.get());
    // The edit group can be null, so code for all pages has to check it first.
    if (page.edit) window.layout()->addWidget(page.edit.get());
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  }
  // Adding the groups to the layout made the window their parent. A Qt child that is deleted first
  // removes itself from its parent, so the window does not delete it a second time.
  void TearDown() override {
    // The groups are the test's, not the window's.
    page.edit.reset();
    page.list.reset();
  }
  uint32_t Record(int row) const {
    return GetParam().tableAddress + GetParam().stride * static_cast<uint32_t>(row);
  }
  // Puts a name straight into the fake's memory, as the game would. Pokes are not counted in
  // writes(), so a test can still demand that the page wrote nothing. The zero is added as a
  // one-character string, because a "\0" literal would convert to an empty one.
  void PokeName(int row, const QString& name) {
    fake.PokeBytes(Record(row) + static_cast<uint32_t>(GetParam().nameOffset),
                   QStringToGbk(name) + std::string(1, '\0'));
  }
  QListWidget* List() const { return page.list->list(); }
  QString Row(int row) const { return List()->item(row)->text(); }
  QWidget window;
  RecordPage page;
};

// Building the page must have no effect on the game: no write and no sound. A current record of 0
// means that none is loaded.
TEST_P(RecordPagesTest, AtStartUpTheListHoldsTheCatalogRowsAndNothingIsChosen) {
  const PageCase& p = GetParam();
  EXPECT_EQ(List()->count(), p.firstRows);
  EXPECT_EQ(List()->currentRow(), -1);
  EXPECT_EQ(List()->accessibleName(), QString::fromUtf8(p.list));
  EXPECT_EQ(page.list->readNamesButton()->text(), QString::fromUtf8(p.readNames));
  EXPECT_EQ(page.list->addressBox()->accessibleName(), QStringLiteral("内存地址"));
  EXPECT_TRUE(page.list->addressBox()->isReadOnly());
  EXPECT_TRUE(page.list->addressBox()->text().isEmpty());
  EXPECT_EQ(page.list->currentRecord(), 0u);
  if (p.searchText) {
    ASSERT_NE(page.list->searchBox(), nullptr);
    EXPECT_EQ(page.list->searchBox()->text(), QString::fromUtf8(p.searchText));
    EXPECT_EQ(page.list->searchBox()->accessibleName(), QString::fromUtf8(p.searchName));
    EXPECT_EQ(page.list->searchButton()->text(), QStringLiteral("搜索"));
  } else {
    EXPECT_EQ(page.list->searchBox(), nullptr);
    EXPECT_EQ(page.list->searchButton(), nullptr);
  }
  EXPECT_TRUE(fake.writes().empty());
  EXPECT_TRUE(sounds.played().empty());
}

TEST_P(RecordPagesTest, ChoosingARowReadsItsRecordInOneBlockShowsItAndWritesNothing) {
  PokeName(7, QStringLiteral("青龙"));
  const int readsBefore = fake.reads();
  List()->setCurrentRow(7);
  // One read for the whole record, however many fields the page fills from it.
  EXPECT_EQ(fake.reads(), readsBefore + 1);
  EXPECT_TRUE(fake.writes().empty());
  EXPECT_EQ(sounds.played(), std::vector<Sound>{Sound::On});
  EXPECT_EQ(page.list->currentRecord(), Record(7));
  EXPECT_EQ(page.list->addressBox()->text(),
            QString::fromStdString(IntToHex(static_cast<int32_t>(Record(7)))));
  EXPECT_EQ(GetParam().nameBox(page)->text(), QStringLiteral("青龙"));

  // Another row: the same, and still nothing written.
  PokeName(8, QStringLiteral("白虎"));
  List()->setCurrentRow(8);
  EXPECT_EQ(GetParam().nameBox(page)->text(), QStringLiteral("白虎"));
  EXPECT_EQ(page.list->currentRecord(), Record(8));
  EXPECT_TRUE(fake.writes().empty());
  // The sounds were not cleared in between, so this counts one for each of the two choices.
  EXPECT_EQ(sounds.played(), std::vector<Sound>(2, Sound::On));
}

TEST_P(RecordPagesTest, WithoutAGameARowLoadsNothingButPlaysTheSound) {
  PokeName(4, QStringLiteral("玄武"));
  // Cleared after the page was built, so the page has to check for a game at the moment a row is
  // chosen. The name is in memory, so an empty box shows that it was not read.
  game.gamePid = 0;
  const int readsBefore = fake.reads();
  List()->setCurrentRow(4);
  EXPECT_EQ(fake.reads(), readsBefore);
  EXPECT_EQ(sounds.played(), std::vector<Sound>{Sound::On});
  EXPECT_EQ(page.list->currentRecord(), 0u);
  EXPECT_TRUE(page.list->addressBox()->text().isEmpty());
  EXPECT_TRUE(GetParam().nameBox(page)->text().isEmpty());
  EXPECT_TRUE(fake.writes().empty());
}

TEST_P(RecordPagesTest, ReadingTheNamesRefillsTheListWithoutLoadingOrWriting) {
  const PageCase& p = GetParam();
  PokeName(0, QStringLiteral("甲"));
  PokeName(5, QStringLiteral("朱雀"));
  PokeName(p.gameNames - 1, QStringLiteral("末"));
  // Loads a record first, so that the test can tell whether the refill keeps it.
  List()->setCurrentRow(3);
  sounds.Clear();
  const uint32_t loaded = page.list->currentRecord();
  QTest::mouseClick(page.list->readNamesButton(), Qt::LeftButton);
  ASSERT_EQ(List()->count(), p.gameNames);
  EXPECT_EQ(Row(0), QStringLiteral("甲"));
  EXPECT_EQ(Row(5), QStringLiteral("朱雀"));
  EXPECT_EQ(Row(p.gameNames - 1), QStringLiteral("末"));
  // Nothing was poked into record 1, so its name is empty, and the row shows that instead of its
  // catalog name.
  EXPECT_TRUE(Row(1).isEmpty());
  // The game's rows carry no item data.
  for (int row = 0; row < List()->count(); ++row) {
    ASSERT_FALSE(List()->item(row)->data(Qt::UserRole).isValid()) << row;
  }
  // The list loses its choice while the record stays loaded, so currentRow() and currentRecord()
  // can disagree after a refill.
  EXPECT_EQ(List()->currentRow(), -1);
  EXPECT_EQ(page.list->currentRecord(), loaded) << "a refill is no choice of a row";
  EXPECT_EQ(sounds.played(), std::vector<Sound>{Sound::On});
  EXPECT_TRUE(fake.writes().empty());
}

// With matches in rows 2 and 6 and row 3 chosen, the first search goes to 6. The second finds
// nothing below and falls back to row 0, which does not match itself. The third starts from there
// and finds row 2.
TEST_P(RecordPagesTest, TheSearchLoadsTheNextMatchAfterTheChosenRowElseRowZero) {
  const PageCase& p = GetParam();
  if (!p.searchText) GTEST_SKIP() << "no search on this page";
  PokeName(2, QStringLiteral("寒冰掌"));
  PokeName(6, QStringLiteral("大寒冰阵"));
  // Brings the poked names into the rows, which until now show the catalog's.
  page.list->readNames();
  page.list->searchBox()->setText(QStringLiteral("寒冰"));
  List()->setCurrentRow(3);
  sounds.Clear();
  QTest::mouseClick(page.list->searchButton(), Qt::LeftButton);
  EXPECT_EQ(List()->currentRow(), 6);
  EXPECT_EQ(page.list->currentRecord(), Record(6)) << "the search's choice loads the record";
  EXPECT_EQ(GetParam().nameBox(page)->text(), QStringLiteral("大寒冰阵"));
  // One sound for the button and one for the row it loads.
  EXPECT_EQ(sounds.played(), (std::vector<Sound>{Sound::On, Sound::On}));
  // Nothing after the last match: no wrap, row 0.
  QTest::mouseClick(page.list->searchButton(), Qt::LeftButton);
  EXPECT_EQ(List()->currentRow(), 0);
  QTest::mouseClick(page.list->searchButton(), Qt::LeftButton);
  EXPECT_EQ(List()->currentRow(), 2);
  EXPECT_TRUE(fake.writes().empty());
}

TEST_P(RecordPagesTest, AWrittenNameShowsInItsRowWherePagesRenameRows) {
  const PageCase& p = GetParam();
  List()->setCurrentRow(9);
  const QString before = Row(9);
  TypeInto(p.nameBox(page), QStringLiteral("新名"));
  // Two Chinese characters take four GBK bytes, and the fifth is the ending zero.
  EXPECT_EQ(fake.PeekBytes(Record(9) + static_cast<uint32_t>(p.nameOffset), 5),
            QStringToGbk(QStringLiteral("新名")) + std::string(1, '\0'));
  EXPECT_EQ(Row(9), p.renames ? QStringLiteral("新名") : before);
  // A name longer than the record keeps is cut, and the row shows what was written.
  TypeInto(p.nameBox(page), QString(p.nameBytes + 1, QLatin1Char('x')));
  const QString kept(p.nameBytes, QLatin1Char('x'));
  // For a skill, 11 letters are typed, 10 are kept and the byte after them is zero.
  EXPECT_EQ(fake.PeekBytes(Record(9) + static_cast<uint32_t>(p.nameOffset), p.nameBytes + 1),
            QStringToGbk(kept) + std::string(1, '\0'));
  EXPECT_EQ(Row(9), p.renames ? kept : before);
}

// Runs each test above once per page, with names ending in the page's, such as /items.
INSTANTIATE_TEST_SUITE_P(FourPages, RecordPagesTest, testing::ValuesIn(kPages),
                         [](const testing::TestParamInfo<PageCase>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
