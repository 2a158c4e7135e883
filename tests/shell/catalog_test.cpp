#include "shell/catalog.h"

#include <gtest/gtest.h>

#include <string>

#include "shell/gbk_text.h"

namespace {

std::string Gbk(const char* utf8) {
  return QStringToGbk(QString::fromUtf8(utf8));
}

// The skill catalog's shape: id in bytes 1-6, name in bytes 7-18.
const CatalogLayout kSkillLike{10, {1, 6}, {7, 18}};

TEST(Catalog, IdIsTheNumberTheIdWindowStartsWith) {
  const struct {
    const char* row;
    int32_t id;
  } cases[] = {
      {"0509  名", 509},      // leading zeros
      {"  509 名", 509},      // leading blanks
      {"000000名", 0},        // all zeros
      {"9501  合击1", 9501},  // a full window
      {"12ab  名", 12},       // the number ends at the first other byte
      {"      名", 0},        // blank window
      {"abcd  名", 0},        // no number
      {"12", 12},             // the row ends inside the window
      {"", 0},                // empty row
      {"1234567", 123456},    // byte 7 is outside the window
  };
  for (const auto& c : cases) {
    const Catalog catalog(Gbk(c.row) + "\r\n", kSkillLike);
    ASSERT_EQ(catalog.rowCount(), 1) << c.row;
    EXPECT_EQ(catalog.entry(0).id, c.id) << c.row;
  }
}

TEST(Catalog, NameLosesAsciiBlanksOnlyAndStaysInsideItsWindow) {
  const struct {
    const char* row;
    const char* name;
  } cases[] = {
      {"0101  绝技1", "绝技1"},
      {"0101  绝技1       （合击技）", "绝技1"},  // a remark after byte 18 is not the name
      {"0101    水术2   ", "水术2"},              // ASCII blanks on both sides
      {"0101  　名　  ", "　名　"},               // full-width blanks stay
      {"0101  ABCDEFGHIJKLMN", "ABCDEFGHIJKL"},   // cut at byte 18
      {"0101  ABCDEFGHIJK名", "ABCDEFGHIJK"},     // a character across byte 18 is left out
      {"0101", ""},                               // the row ends before the window
  };
  for (const auto& c : cases) {
    const Catalog catalog(Gbk(c.row), kSkillLike);
    ASSERT_EQ(catalog.rowCount(), 1) << c.row;
    EXPECT_EQ(catalog.entry(0).name, QString::fromUtf8(c.name)) << c.row;
  }
}

TEST(Catalog, UntrimmedWindowKeepsEveryByteAndNoIdWindowGivesZero) {
  const CatalogLayout placeLike{38, {}, {1, 10}, false};
  const Catalog catalog(Gbk("港一　　　\r\nab        \r\n"), placeLike);
  ASSERT_EQ(catalog.rowCount(), 2);
  EXPECT_EQ(catalog.entry(0).name, QStringLiteral("港一　　　"));
  EXPECT_EQ(catalog.entry(0).id, 0);
  EXPECT_EQ(catalog.entry(1).name, QStringLiteral("ab        "));
}

TEST(Catalog, RowsAreSplitAtCrLfUpToTheRowCount) {
  const struct {
    std::string text;
    int rows;        // layout's row count
    int rowsParsed;  // rows the catalog ends up with
    const char* lastRow;
  } cases[] = {
      {"0001  a\r\n0002  b\r\n0003  c\r\n", 3, 3, "0003  c"},
      {"0001  a\r\n0002  b\r\n0003  c\r\n", 2, 2, "0002  b"},  // rows beyond the count
      {"0001  a\r\n0002  b", 3, 2, "0002  b"},                 // no row end after the last
      {"0001  a\n0002  b\r\n", 3, 1, "0001  a\n0002  b"},      // a bare LF ends no row
      {"0001  a\r\n\r\n0003  c\r\n", 3, 3, "0003  c"},         // an empty row counts
      {"", 3, 0, nullptr},
  };
  for (const auto& c : cases) {
    const Catalog catalog(c.text, {c.rows, {1, 6}, {7, 18}});
    ASSERT_EQ(catalog.rowCount(), c.rowsParsed) << c.text;
    if (c.lastRow != nullptr) {
      EXPECT_EQ(catalog.rowBytes(c.rowsParsed - 1), c.lastRow) << c.text;
    }
  }
}

TEST(Catalog, RowBytesKeepTheFurtherColumnsForTheirPages) {
  const std::string row = Gbk("01001     回复药1       服用后恢复气的药。$气+40");
  const Catalog catalog(row + "\r\n", {409, {1, 6}, {10, 23}});
  ASSERT_EQ(catalog.rowCount(), 1);
  EXPECT_EQ(catalog.rowBytes(0), row);
  EXPECT_EQ(catalog.entry(0).name, QStringLiteral("回复药1"));
  EXPECT_EQ(catalog.entry(0).id, 1001);
  EXPECT_THROW(catalog.entry(1), std::out_of_range);
  EXPECT_THROW(catalog.rowBytes(1), std::out_of_range);
}

}  // namespace
