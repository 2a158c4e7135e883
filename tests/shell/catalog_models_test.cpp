/*
 * Checks the list models built from the compiled-in catalogs: how many entries they hold, in what
 * order, which ids they carry, and how selectors showing them are sized. The catalog tests read
 * one shared set of models, so a test must not alter a model it is handed; the width test builds
 * its own from chosen names. Expected values are either fixed numbers or the catalog rows
 * underneath, which ties a selector's entry index back to the record it stands for. The tests with
 * widgets and fonts need a QApplication to exist before they run.
 */
#include "shell/catalog_models.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QFontMetrics>
#include <QListView>

#include "shell/catalog_layouts.h"
#include "shell/catalog_selector.h"

namespace {

// Built once: every test reads the same compiled-in catalogs.
const CatalogModels& Models() {
  // A local static is built by the first call, so construction happens inside a running test and
  // not while the program is still loading.
  static const CatalogModels models;
  return models;
}

TEST(CatalogModels, EverySelectorModelHasItsEntryCount) {
  const auto& m = Models();
  // The counts hang together: 409 is the 408 items plus the no-item entry, and 213 is the 188
  // skills plus the 25 rows 188 to 212.
  const struct {
    const char* label;
    CatalogListModel* model;
    int entries;
  } cases[] = {
      {"items with no-item", m.itemsWithNoItem(), 409},
      {"items", m.items(), 408},
      {"item models", m.itemModels(), 408},
      {"skills", m.skills(), 188},
      {"magic-sword skills", m.magicSwordSkills(), 213},
      {"skill list", m.skillList(), 187},
      {"enemy models", m.enemyModels(), 167},
      {"story points", m.storyPoints(), 136},
      {"side stories", m.sideStories(), 52},
      {"world places", m.worldPlaces(), 38},
      {"enemy kinds", m.enemyKinds(), 29},
  };
  // EXPECT, not ASSERT, so one wrong count does not hide the others; the label says which model
  // failed.
  for (const auto& c : cases) EXPECT_EQ(c.model->rowCount(), c.entries) << c.label;
  // This one is a catalog and not a list model, so it cannot join the table above.
  EXPECT_EQ(m.monsterCatalog().rowCount(), 162);
}

// Entry e shows row 188 + e while e is below 25, and row e - 25 from there on: entry 24 is row
// 212, entry 25 is row 0 and entry 212 is row 187.
TEST(CatalogModels, MagicSwordSelectorListsRows188To212ThenRows0To187) {
  const auto& m = Models();
  const CatalogListModel& sword = *m.magicSwordSkills();
  const Catalog& skills = m.skillCatalog();
  const struct {
    // The pairs sit at both ends and on both sides of the seam between entries 24 and 25, where an
    // offset wrong by one would show.
    int entry;
    int row;
  } cases[] = {{0, 188}, {23, 211}, {24, 212}, {25, 0}, {26, 1}, {211, 186}, {212, 187}};
  for (const auto& c : cases) {
    EXPECT_EQ(sword.idAt(c.entry), skills.entry(c.row).id) << c.entry;
    EXPECT_EQ(sword.nameAt(c.entry), skills.entry(c.row).name) << c.entry;
  }
  EXPECT_EQ(sword.idAt(212), 0);  // the no-skill row closes the list
}

TEST(CatalogModels, ItemListsWithAndWithoutTheNoItemEntry) {
  const auto& m = Models();
  const CatalogListModel& all = *m.itemsWithNoItem();
  const CatalogListModel& items = *m.items();
  // The no-item entry comes last, at index 408, so adding it shifts no item. Its id 0 belongs to
  // no real item, hence the -1 from the shorter list.
  EXPECT_EQ(all.idAt(408), 0);
  EXPECT_EQ(all.findId(0), 408);
  EXPECT_EQ(items.findId(0), -1);
  // The shorter list sets the bound, leaving entry 408 out. ASSERT stops at the first mismatch,
  // since one shifted row would otherwise report hundreds of failures.
  for (int r = 0; r < items.rowCount(); ++r) {
    ASSERT_EQ(items.idAt(r), all.idAt(r)) << r;
    ASSERT_EQ(items.idAt(r), m.itemCatalog().entry(r).id) << r;  // entry index = item record
  }
}

TEST(CatalogModels, WorldPlacesShowTheirFullWidthPadding) {
  const CatalogListModel& places = *Models().worldPlaces();
  for (int r = 0; r < places.rowCount(); ++r) {
    EXPECT_EQ(places.nameAt(r).size(), 5) << r;  // ten GBK bytes, nothing trimmed
    // With the same id on every row, an id cannot tell places apart; only the entry index can.
    EXPECT_EQ(places.idAt(r), 0) << r;
  }
  EXPECT_TRUE(places.nameAt(0).endsWith(QChar(0x3000)));
}

// Entry n carries the value 900 + n, while its text counts from 0. Entry 28 is the last of the 29.
TEST(CatalogModels, EnemyKindsAreGeneratedFrom900) {
  const CatalogListModel& kinds = *Models().enemyKinds();
  const struct {
    int entry;
    const char* text;
    int32_t value;
  } cases[] = {{0, "第0种", 900}, {9, "第9种", 909}, {28, "第28种", 928}};
  for (const auto& c : cases) {
    EXPECT_EQ(kinds.nameAt(c.entry), QString::fromUtf8(c.text));
    EXPECT_EQ(kinds.idAt(c.entry), c.value);
  }
}

TEST(CatalogModels, FindIdSearchesOnlyTheRowsAsked) {
  const CatalogListModel& skills = *Models().skills();
  // Row 170 lies beyond 158, so a search of the whole list finds this id and the limited one must
  // miss it.
  const int32_t late = skills.idAt(170);
  EXPECT_EQ(skills.findId(late), 170);
  EXPECT_EQ(skills.findId(late, 0, 158), -1);  // the special-skill view searches rows 0-158
  // Starting at row 6 passes over row 5, and the id does not occur again further down.
  EXPECT_EQ(skills.findId(skills.idAt(5), 6), -1);
  EXPECT_EQ(skills.findId(123456), -1);
  // Index 188 is one past the last row. A bad row index throws, whereas an unknown id is an
  // ordinary answer of -1.
  EXPECT_THROW(skills.idAt(188), std::out_of_range);
}

// Selectors share the model object: each shows the names, carries the ids as item data and
// keeps its own selection.
TEST(CatalogModels, SelectorsSharingAModelShowNamesCarryIdsAndSelectApart) {
  const auto& m = Models();
  QComboBox first, second;
  QListView list;
  first.setModel(m.itemsWithNoItem());
  second.setModel(m.itemsWithNoItem());
  list.setModel(m.itemsWithNoItem());
  EXPECT_EQ(first.count(), 409);
  EXPECT_EQ(first.itemText(0), m.itemCatalog().entry(0).name);
  // itemData and findData use Qt's user role by default, so the model has to answer that role with
  // the id and the display role with the name.
  EXPECT_EQ(first.itemData(0).toInt(), m.itemCatalog().entry(0).id);
  EXPECT_EQ(first.itemData(408).toInt(), 0);
  EXPECT_EQ(first.findData(m.itemCatalog().entry(42).id), 42);
  // Both selections are made before either is read: if the choice lived in the shared model, the
  // second call would move the first selector.
  first.setCurrentIndex(408);
  second.setCurrentIndex(3);
  EXPECT_EQ(first.currentIndex(), 408);
  EXPECT_EQ(second.currentData().toInt(), m.itemCatalog().entry(3).id);
  EXPECT_EQ(list.model()->data(list.model()->index(7, 0)).toString(),
            m.itemCatalog().entry(7).name);
}

// A selector showing a catalog has the size of one that measures its own entries, and its
// entries stay the model's.
TEST(CatalogModels, CatalogSelectorIsSizedAsOneMeasuringItsEntries) {
  const auto& m = Models();
  const struct {
    const char* label;
    CatalogListModel* model;
  } cases[] = {
      {"items with no-item", m.itemsWithNoItem()},
      {"skills", m.skills()},
      {"magic-sword skills", m.magicSwordSkills()},
      {"enemy models", m.enemyModels()},
      {"enemy kinds", m.enemyKinds()},
      {"world places", m.worldPlaces()},
  };
  for (const auto& c : cases) {
    // A fresh plain combo box for each case, so no size hint kept from an earlier model enters the
    // comparison.
    QComboBox measured;
    measured.setModel(c.model);
    CatalogSelector shown;
    shown.showCatalog(c.model);
    EXPECT_EQ(shown.sizeHint(), measured.sizeHint()) << c.label;
    EXPECT_EQ(shown.minimumSizeHint(), measured.minimumSizeHint()) << c.label;
    EXPECT_EQ(shown.count(), c.model->rowCount()) << c.label;
    EXPECT_EQ(shown.itemData(1).toInt(), c.model->idAt(1)) << c.label;
  }
}

// Given a larger font, the selector grows as its entries do.
TEST(CatalogModels, CatalogSelectorFollowsItsFont) {
  const auto& m = Models();
  CatalogSelector shown;
  shown.showCatalog(m.skills());
  // Asking for the hint now makes the selector work out a size at the old font, so a width wrongly
  // kept across the font change would fail below.
  const QSize before = shown.sizeHint();
  QFont larger = shown.font();
  larger.setPixelSize(40);
  shown.setFont(larger);
  QComboBox measured;
  // The comparison box gets the large font before its entries, so it has never measured them at
  // the old size.
  measured.setFont(larger);
  measured.setModel(m.skills());
  EXPECT_GT(shown.sizeHint().width(), before.width());
  EXPECT_EQ(shown.sizeHint(), measured.sizeHint());
}

// The widest name is the one that lays out widest (not the longest nor the one whose
// characters add up widest), measured once per font and then kept.
TEST(CatalogModels, WidestNameIsTheWidestLaidOutPerFont) {
  // The samples pull the possible measures apart: the i's are many but narrow, the AV pairs may be
  // kerned closer than their separate widths, the two characters beyond U+FFFF take four QChars,
  // and the last name ends in a blank.
  const QStringList names = {
      QStringLiteral("短"),         QStringLiteral("iiiiiiiiiiii"),
      QStringLiteral("长长长长长"), QStringLiteral("WWWWWW"),
      QStringLiteral("AVAVAVAVAV"), QString::fromUcs4(U"\U0002000B\U0002000B"),
      QStringLiteral("物品 No.12 ")};
  std::vector<CatalogEntry> entries;
  for (const QString& name : names) entries.push_back({name, 1});
  const CatalogListModel model(entries);
  QFont small = QApplication::font();
  small.setPixelSize(10);
  QFont large = small;
  large.setPixelSize(30);
  // The same model is asked at 10 and then at 30 pixels, so a width kept for the first font must
  // not be given for the second.
  for (const QFont& font : {small, large}) {
    int widest = 0;
    for (const QString& name : names) {
      widest = std::max(widest, QFontMetrics(font).boundingRect(name).width());
    }
    EXPECT_EQ(model.widestNameWidth(font), widest) << font.pixelSize();
  }
  // Both fonts have been measured by now; asking again in the other order checks that each kept
  // its own width.
  EXPECT_GT(model.widestNameWidth(large), model.widestNameWidth(small));
  EXPECT_EQ(CatalogListModel({}).widestNameWidth(small), 0);
}

}  // namespace
