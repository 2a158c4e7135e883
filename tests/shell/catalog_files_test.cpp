// The compiled-in catalog files: exact row counts, CR LF row ends, valid GBK, and the byte
// columns every page reads them by.
#include <gtest/gtest.h>

#include <QRegularExpression>
#include <algorithm>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "data/embedded_files.h"
#include "shell/catalog_layouts.h"
#include "shell/gbk_text.h"

namespace {

// How the bytes of one catalog's rows are laid out, independently of how they are parsed.
struct FileLayout {
  const char* label;
  CatalogSource source;
  int minDigits, maxDigits;  // decimal digits at byte 1 (the id)
  int nameColumn;            // the first byte of the name; blanks between the id and it
  int maxNameBytes;          // the name, from nameColumn up to the blanks after it
  int maxRowBytes;           // 0: the row goes on with further columns
};

const FileLayout kFiles[] = {
    {"items", catalogs::kItems, 5, 5, 11, 13, 0},
    {"item models", catalogs::kItemModels, 9, 9, 14, 10, 23},
    {"skills", catalogs::kSkills, 4, 4, 7, 10, 0},
    {"skill list", catalogs::kSkillList, 4, 4, 7, 10, 18},
    {"enemy models", catalogs::kEnemyModels, 7, 7, 12, 28, 107},
    {"story points", catalogs::kStoryPoints, 6, 6, 10, 50, 59},
    {"side stories", catalogs::kSideStories, 1, 1, 2, 50, 51},
    {"world places", catalogs::kWorldPlaces, 0, 0, 1, 10, 10},
    {"monsters", catalogs::kMonsters, 3, 4, 9, 28, 107},
};

std::vector<std::string_view> SplitRows(std::string_view text) {
  std::vector<std::string_view> rows;
  while (!text.empty()) {
    const size_t end = text.find("\r\n");
    if (end == std::string_view::npos) {
      rows.push_back(text);  // a row without its CR LF
      break;
    }
    rows.push_back(text.substr(0, end));
    text.remove_prefix(end + 2);
  }
  return rows;
}

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

size_t LeadingDigits(std::string_view row) {
  size_t n = 0;
  while (n < row.size() && IsDigit(row[n])) ++n;
  return n;
}

std::vector<std::string_view> Rows(const CatalogSource& source) {
  return SplitRows(embedded::FileBytes(source.path));
}

TEST(CatalogFiles, EveryFileHasItsRowCountEachRowEndingInCrLf) {
  for (const FileLayout& file : kFiles) {
    const std::string_view text = embedded::FileBytes(file.source.path);
    ASSERT_FALSE(text.empty()) << file.label;
    EXPECT_TRUE(text.ends_with("\r\n")) << file.label;
    const auto rows = SplitRows(text);
    EXPECT_EQ(static_cast<int>(rows.size()), file.source.layout.rows) << file.label;
    for (size_t r = 0; r < rows.size(); ++r) {
      EXPECT_EQ(rows[r].find_first_of("\r\n"), std::string_view::npos) << file.label << r;
      EXPECT_FALSE(GbkToQString(rows[r]).contains(QChar(0xFFFD))) << file.label << r;
    }
  }
}

TEST(CatalogFiles, IdDigitsBlanksAndNameSitInTheirByteColumns) {
  for (const FileLayout& file : kFiles) {
    const auto rows = Rows(file.source);
    for (size_t r = 0; r < rows.size(); ++r) {
      const std::string_view row = rows[r];
      SCOPED_TRACE(std::string(file.label) + " row " + std::to_string(r));
      const size_t digits = LeadingDigits(row);
      EXPECT_GE(digits, static_cast<size_t>(file.minDigits));
      EXPECT_LE(digits, static_cast<size_t>(file.maxDigits));
      const size_t nameAt = static_cast<size_t>(file.nameColumn - 1);
      ASSERT_GT(row.size(), nameAt);
      EXPECT_EQ(row.substr(digits, nameAt - digits).find_first_not_of(' '), std::string_view::npos);
      EXPECT_NE(row[nameAt], ' ');
      // The name the parser reads from its window is the one that starts at nameColumn.
      std::string_view name = WindowBytes(row, file.source.layout.name);
      if (file.source.layout.trimName) {
        name.remove_prefix(std::min(name.find_first_not_of(' '), name.size()));
        name = name.substr(0, name.find_last_not_of(' ') + 1);
      }
      EXPECT_EQ(row.substr(nameAt, name.size()), name);
      EXPECT_LE(name.size(), static_cast<size_t>(file.maxNameBytes));
      if (file.maxRowBytes > 0) {
        EXPECT_LE(row.size(), static_cast<size_t>(file.maxRowBytes));
      }
    }
  }
}

TEST(CatalogFiles, ItemRowsHaveANameFieldToByte24ThenADescriptionWithMostlyASummary) {
  const auto rows = Rows(catalogs::kItems);
  // "$" then blank-separated tokens: an attribute word, a signed amount or a percentage.
  const QRegularExpression summary(QStringLiteral("^\\S+\\$(\\S+[+-]\\d+%?)( \\S+[+-]\\d+%?)*$"));
  int withSummary = 0;
  for (size_t r = 0; r < rows.size(); ++r) {
    SCOPED_TRACE("item row " + std::to_string(r));
    ASSERT_GT(rows[r].size(), 24u);
    EXPECT_EQ(rows[r][23], ' ');  // byte 24 pads the name field
    EXPECT_NE(rows[r][24], ' ');  // byte 25 starts the description
    const QString description = GbkToQString(rows[r].substr(24));
    if (description.contains(QLatin1Char('$'))) {
      ++withSummary;
      EXPECT_TRUE(summary.match(description).hasMatch()) << description.toStdString();
    }
  }
  EXPECT_GT(withSummary, static_cast<int>(rows.size()) / 2);
}

TEST(CatalogFiles, SkillRemarksStartAtByte19) {
  const auto rows = Rows(catalogs::kSkills);
  int remarks = 0;
  for (size_t r = 0; r < rows.size(); ++r) {
    if (rows[r].size() <= 18) continue;
    ++remarks;
    EXPECT_EQ(rows[r][17], ' ') << r;
    EXPECT_NE(rows[r][18], ' ') << r;
  }
  EXPECT_GT(remarks, 0);
  for (int r = catalogs::kFirstComboRow; r < 222; ++r) EXPECT_GT(rows[r].size(), 18u) << r;
}

TEST(CatalogFiles, WorldPlacesArePaddedWithFullWidthBlanksToTenBytes) {
  for (const std::string_view row : Rows(catalogs::kWorldPlaces)) {
    ASSERT_EQ(row.size(), 10u);
    const QString place = GbkToQString(row);
    EXPECT_EQ(place.size(), 5);  // five two-byte characters
    const QString name = QString(place).remove(QChar(0x3000));
    EXPECT_TRUE(place.startsWith(name)) << place.toStdString();  // blanks only at the end
    EXPECT_GE(name.size(), 2);
  }
}

TEST(CatalogFiles, RowsThatIndexGameTablesHaveUniqueIdsAndTheSpecialRowsTheirs) {
  const Catalog items = LoadCatalog(catalogs::kItems);
  const Catalog skills = LoadCatalog(catalogs::kSkills);
  const Catalog enemies = LoadCatalog(catalogs::kEnemyModels);
  const struct {
    const char* label;
    const Catalog& catalog;
    int first, last;  // rows whose ids must be unique and non-zero ...
    int except;       // ... but this one
  } tables[] = {
      {"items", items, 0, catalogs::kNoItemRow - 1, -1},
      {"skills", skills, 0, 221, catalogs::kNoSkillRow},
      {"enemies", enemies, catalogs::kMemberModelRows, 166, -1},
  };
  for (const auto& table : tables) {
    std::set<int32_t> ids;
    for (int r = table.first; r <= table.last; ++r) {
      if (r == table.except) continue;
      EXPECT_NE(table.catalog.entry(r).id, 0) << table.label << r;
      EXPECT_TRUE(ids.insert(table.catalog.entry(r).id).second) << table.label << r;
    }
  }
  EXPECT_EQ(items.entry(catalogs::kNoItemRow).id, 0);
  EXPECT_EQ(skills.entry(catalogs::kNoSkillRow).id, 0);
  for (int r = 0; r < catalogs::kMemberModelRows; ++r) {
    EXPECT_TRUE(enemies.rowBytes(r).starts_with("0000000    ")) << r;
  }
  // The skill list is the game's skill table: the skill catalog's first 187 rows.
  const Catalog skillList = LoadCatalog(catalogs::kSkillList);
  for (int r = 0; r < skillList.rowCount(); ++r) {
    EXPECT_EQ(skillList.entry(r).id, skills.entry(r).id) << r;
    EXPECT_EQ(skillList.entry(r).name, skills.entry(r).name) << r;
  }
}

TEST(CatalogFiles, StoryCodesAscendFromTheStartAndSideStoriesHaveOneToFiveStages) {
  const Catalog points = LoadCatalog(catalogs::kStoryPoints);
  EXPECT_EQ(points.entry(0).id, 0);
  for (int r = 1; r < points.rowCount(); ++r) {
    EXPECT_GT(points.entry(r).id, points.entry(r - 1).id) << r;
  }
  const Catalog sides = LoadCatalog(catalogs::kSideStories);
  for (int r = 0; r < sides.rowCount(); ++r) {
    EXPECT_GE(sides.entry(r).id, 1) << r;
    EXPECT_LE(sides.entry(r).id, 5) << r;
  }
  // The two side stories with an ending have one stage each; the third has three.
  EXPECT_EQ(sides.entry(0).id, 1);
  EXPECT_EQ(sides.entry(1).id, 1);
  EXPECT_EQ(sides.entry(2).id, 3);
}

}  // namespace
