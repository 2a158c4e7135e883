// The simulated game's definition tables (items, skills, combo techniques, enemy kinds) seen from
// outside: each record carries the id and name of its catalog row, read here from the committed
// catalog files, and the ids a record refers to are ids the catalogs know. Addresses and offsets
// are written from the game's documented layout, apart from the simulated game's constants.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "foreign_memory.h"
#include "sim_process.h"

namespace {

using test_support::ForeignMemory;
using test_support::SimProcess;

constexpr std::uint32_t kItemTable = 0x9D73B8;
constexpr std::uint32_t kItemStride = 800;
constexpr int kItemRecords = 408;
constexpr std::uint32_t kSkillTable = 0x99F934;  // the name of skill record 0
constexpr std::uint32_t kSkillStride = 0x2F8;
constexpr int kSkillRecords = 187;
constexpr std::uint32_t kComboTable = 0xA38E38;
constexpr std::uint32_t kComboStride = 0x278;
constexpr int kComboRecords = 10;
constexpr int kFirstComboRow = 212;  // skill catalog rows 212..221 name the combos
constexpr std::uint32_t kEnemyTable = 0x975F7C;
constexpr std::uint32_t kEnemyStride = 0x354;
constexpr int kEnemyRecords = 162;
constexpr std::uint32_t kNameWidth = 32;  // every name field of these records

// Byte columns of a catalog row, from 1, both ends included; last 0 runs to the row's end.
struct Columns {
  std::size_t first;
  std::size_t last;
};

struct CatalogRow {
  std::int32_t id;
  std::string name;  // GBK
};

// The committed catalog file's rows (GBK, CR LF), read as the catalog layouts describe them:
// the id is the decimal number in its columns, the name its columns without blanks around.
std::vector<CatalogRow> ReadCatalog(const char* file, Columns id, Columns name) {
  // This test sits in tests/e2e/ of the source tree; the catalogs in data/catalogs/.
  const auto path = std::filesystem::path(__FILE__).parent_path() / "../../data/catalogs" / file;
  std::ifstream in(path, std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  auto column = [](const std::string& row, Columns c) {
    if (row.size() < c.first) return std::string();
    const std::size_t end = c.last == 0 ? row.size() : std::min(row.size(), c.last);
    std::string bytes = row.substr(c.first - 1, end - (c.first - 1));
    const std::size_t begin = bytes.find_first_not_of(' ');
    if (begin == std::string::npos) return std::string();
    return bytes.substr(begin, bytes.find_last_not_of(' ') + 1 - begin);
  };
  std::vector<CatalogRow> rows;
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t end = std::min(text.find("\r\n", at), text.size());
    const std::string row = text.substr(at, end - at);
    rows.push_back({std::stoi("0" + column(row, id)), column(row, name)});
    at = end + 2;
  }
  return rows;
}

std::vector<CatalogRow> ItemCatalog() {
  return ReadCatalog("item_catalog.txt", {1, 5}, {11, 24});
}
std::vector<CatalogRow> SkillCatalog() {
  return ReadCatalog("skill_catalog.txt", {1, 4}, {7, 18});
}
std::vector<CatalogRow> EnemyModelCatalog() {
  return ReadCatalog("enemy_model_catalog.txt", {1, 7}, {12, 0});
}

std::set<std::int32_t> IdsOfRows(const std::vector<CatalogRow>& rows, std::size_t count) {
  std::set<std::int32_t> ids;
  for (std::size_t r = 0; r < std::min(count, rows.size()); ++r) ids.insert(rows[r].id);
  return ids;
}

// A name field's text: its bytes up to the zero byte that must end it inside the field.
std::optional<std::string> FieldText(const ForeignMemory& game, std::uint32_t address,
                                     std::uint32_t width) {
  const auto bytes = game.ReadBytes(address, width);
  if (!bytes) return std::nullopt;
  const auto zero = std::find(bytes->begin(), bytes->end(), 0);
  if (zero == bytes->end()) return std::nullopt;
  return std::string(bytes->begin(), zero);
}

std::uint32_t Offset(std::int32_t offset) {
  return static_cast<std::uint32_t>(offset);
}

class SimTablesTest : public ::testing::Test {
 protected:
  // No display: the tables are there whether or not the game shows a window.
  SimProcess sim_{{"--no-window"}, ""};
  ForeignMemory game_{sim_.pid()};
};

TEST_F(SimTablesTest, EveryRecordCarriesItsCatalogRowsIdAndName) {
  struct Table {
    const char* what;
    std::vector<CatalogRow> catalog;
    int first_row;        // catalog row of record 0
    std::uint32_t table;  // where record 0's offsets count from
    std::uint32_t stride;
    int records;
    std::int32_t id;  // offset of the id (for enemies the model id); skills keep it before
    std::uint32_t name;
  };
  const Table tables[] = {
      {"item", ItemCatalog(), 0, kItemTable, kItemStride, kItemRecords, 0x000, 0x004},
      {"skill", SkillCatalog(), 0, kSkillTable, kSkillStride, kSkillRecords, -0x1C, 0x000},
      {"combo", SkillCatalog(), kFirstComboRow, kComboTable, kComboStride, kComboRecords, 0x020,
       0x000},
      {"enemy", EnemyModelCatalog(), 0, kEnemyTable, kEnemyStride, kEnemyRecords, 0x202, 0x254},
  };
  for (const Table& t : tables) {
    SCOPED_TRACE(t.what);
    ASSERT_GE(t.catalog.size(), static_cast<std::size_t>(t.first_row + t.records));
    std::vector<std::string> wrong;
    int unnamed_rows = 0;
    for (int k = 0; k < t.records; ++k) {
      const CatalogRow& row = t.catalog[static_cast<std::size_t>(t.first_row + k)];
      unnamed_rows += row.name.empty() ? 1 : 0;
      const std::uint32_t record = t.table + static_cast<std::uint32_t>(k) * t.stride;
      const auto id = game_.ReadInt32(record + Offset(t.id));
      const auto name = FieldText(game_, record + t.name, kNameWidth);
      if (id != row.id || name != row.name) {
        wrong.push_back("record " + std::to_string(k) + " id " + std::to_string(id.value_or(-1)) +
                        " expected " + std::to_string(row.id));
      }
    }
    EXPECT_EQ(wrong.size(), 0u) << "first: " << (wrong.empty() ? "" : wrong.front());
    // Every row has a name, so that equal names above are not two empty texts.
    EXPECT_EQ(unnamed_rows, 0);
  }
}

TEST_F(SimTablesTest, RecordsReferOnlyToThingsTheCatalogsKnow) {
  const std::vector<CatalogRow> items = ItemCatalog();
  const std::vector<CatalogRow> skills = SkillCatalog();
  const std::vector<CatalogRow> models = ReadCatalog("item_model_catalog.txt", {1, 9}, {14, 0});
  ASSERT_GE(models.size(), static_cast<std::size_t>(kItemRecords));
  // Item pickers offer all 409 item rows (the last one is "no item", id 0); skill selectors
  // offer rows 0..187 (187 is "no skill", id 0), an enemy's spell rows 0..158 or none (0, as the
  // members' records have it).
  const std::set<std::int32_t> item_ids = IdsOfRows(items, 409);
  const std::set<std::int32_t> skill_ids = IdsOfRows(skills, 188);
  std::set<std::int32_t> spell_ids = IdsOfRows(skills, 159);
  spell_ids.insert(0);
  ASSERT_TRUE(item_ids.count(0) && skill_ids.count(0));
  auto read = [&](std::uint32_t address) { return game_.ReadInt32(address).value_or(-12345); };

  for (int r = 0; r < kItemRecords; ++r) {
    SCOPED_TRACE("item record " + std::to_string(r));
    const std::uint32_t record = kItemTable + static_cast<std::uint32_t>(r) * kItemStride;
    ASSERT_EQ(read(record + 0x024), models[static_cast<std::size_t>(r)].id);
    const auto type = game_.ReadByte(record + 0x264).value_or(0);
    ASSERT_TRUE(type >= 1 && type <= 12) << int{type};
    ASSERT_TRUE(item_ids.count(read(record + 0x308)) && item_ids.count(read(record + 0x30C)));
  }
  for (int k = 0; k < kSkillRecords; ++k) {
    SCOPED_TRACE("skill record " + std::to_string(k));
    const std::uint32_t name = kSkillTable + static_cast<std::uint32_t>(k) * kSkillStride;
    // The next skill, then three dual results and three partners.
    for (std::uint32_t field : {0x2B0u, 0x2B8u, 0x2BCu, 0x2C0u, 0x2C4u, 0x2C8u, 0x2CCu}) {
      ASSERT_TRUE(skill_ids.count(read(name + field))) << std::hex << field;
    }
  }
  const std::set<std::int32_t> participants = {0, 101, 102, 104, 106, 107};
  for (int k = 0; k < kComboRecords; ++k) {
    SCOPED_TRACE("combo record " + std::to_string(k));
    const std::uint32_t record = kComboTable + static_cast<std::uint32_t>(k) * kComboStride;
    const std::int32_t trigger = read(record + 0x038);
    ASSERT_TRUE(trigger != 0 && skill_ids.count(trigger)) << trigger;
    int members = 0;
    for (std::uint32_t r = 0; r < 4; ++r) {
      const std::int32_t role = read(record + 0x024 + 4 * r);
      ASSERT_TRUE(participants.count(role)) << role;
      members += role != 0 ? 1 : 0;
    }
    EXPECT_GE(members, 2);
  }
  for (int i = 0; i < kEnemyRecords; ++i) {
    SCOPED_TRACE("enemy record " + std::to_string(i));
    const std::uint32_t record = kEnemyTable + static_cast<std::uint32_t>(i) * kEnemyStride;
    const std::int16_t race = game_.ReadInt16(record).value_or(0);
    ASSERT_TRUE(race >= 1 && race <= 6) << race;
    for (std::uint32_t j = 0; j < 4; ++j)
      ASSERT_TRUE(skill_ids.count(read(record + 0x2F4 + 4 * j)));
    ASSERT_TRUE(spell_ids.count(read(record + 0x340)));
    for (std::uint32_t field : {0x334u, 0x33Cu, 0x348u}) {
      ASSERT_TRUE(item_ids.count(read(record + field))) << std::hex << field;
    }
  }
}

}  // namespace
