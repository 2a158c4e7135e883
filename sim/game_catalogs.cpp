#include "game_catalogs.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

#include "embedded_catalogs.h"

namespace sim {
namespace {

// Where the columns of each catalog sit (byte columns from 1, as the catalog texts are written).
struct CatalogColumns {
  const char* file_name;
  ByteColumns id;
  ByteColumns name;
  int rest_from;  // first column after the name that a table reads; 0 none
};

// Five-digit id, blanks, the name padded with blanks, then a description and "$" with an
// attribute summary.
constexpr CatalogColumns kItems{"item_catalog.txt", {1, 5}, {11, 24}, 25};
// Nine-digit model number, blanks, a model name.
constexpr CatalogColumns kItemModels{"item_model_catalog.txt", {1, 9}, {14, 0}, 0};
// Four-digit id, two blanks, the name (padded only where a remark follows from column 19).
constexpr CatalogColumns kSkills{"skill_catalog.txt", {1, 4}, {7, 18}, 19};
// Seven-digit model id, four blanks, the name.
constexpr CatalogColumns kEnemyModels{"enemy_model_catalog.txt", {1, 7}, {12, 0}, 0};
// Monster id padded with blanks to eight columns, then the name.
constexpr CatalogColumns kMonsters{"monster_catalog.txt", {1, 8}, {9, 0}, 0};

std::string_view EmbeddedText(const char* file_name) {
  for (std::size_t k = 0; k < kEmbeddedCatalogCount; ++k) {
    const EmbeddedCatalog& catalog = kEmbeddedCatalogs[k];
    if (std::string_view(catalog.file_name) == file_name) {
      return {reinterpret_cast<const char*>(catalog.bytes), catalog.size};
    }
  }
  throw std::logic_error(std::string("catalog not compiled in: ") + file_name);
}

bool IsLeadByte(char c) {
  return static_cast<unsigned char>(c) >= 0x81;
}

// Byte offset where the character holding column `column` (from 1) begins, or the row size.
std::size_t CharacterStart(std::string_view row, int column) {
  std::size_t at = 0;
  const auto wanted = static_cast<std::size_t>(column - 1);
  while (at < row.size() && at < wanted) {
    const std::size_t width = IsLeadByte(row[at]) ? 2 : 1;
    if (at + width > wanted) break;
    at += width;
  }
  return std::min(at, row.size());
}

// The bytes of whole characters inside the columns.
std::string_view ColumnBytes(std::string_view row, ByteColumns columns) {
  const std::size_t begin = CharacterStart(row, columns.first);
  std::size_t end = begin;
  const std::size_t limit =
      columns.last == 0 ? row.size() : std::min(row.size(), static_cast<std::size_t>(columns.last));
  while (end < limit) {
    const std::size_t width = IsLeadByte(row[end]) ? 2 : 1;
    if (end + width > limit) break;
    end += width;
  }
  return row.substr(begin, end - begin);
}

std::vector<CatalogRow> ReadCatalog(const CatalogColumns& columns) {
  std::vector<CatalogRow> rows;
  for (std::string_view row : CatalogRows(EmbeddedText(columns.file_name))) {
    CatalogRow entry;
    entry.id = ColumnNumber(row, columns.id);
    entry.name = ColumnText(row, columns.name);
    if (columns.rest_from > 0) entry.rest = ColumnText(row, {columns.rest_from, 0}, false);
    rows.push_back(std::move(entry));
  }
  return rows;
}

}  // namespace

std::vector<std::string_view> CatalogRows(std::string_view text) {
  std::vector<std::string_view> rows;
  while (!text.empty()) {
    const std::size_t end = text.find("\r\n");
    if (end == std::string_view::npos) {
      rows.push_back(text);
      break;
    }
    rows.push_back(text.substr(0, end));
    text.remove_prefix(end + 2);
  }
  return rows;
}

std::int32_t ColumnNumber(std::string_view row, ByteColumns columns) {
  const std::string_view bytes = ColumnBytes(row, columns);
  std::size_t at = bytes.find_first_not_of(' ');
  std::int32_t value = 0;
  for (; at < bytes.size() && bytes[at] >= '0' && bytes[at] <= '9'; ++at) {
    value = value * 10 + (bytes[at] - '0');
  }
  return value;
}

std::string ColumnText(std::string_view row, ByteColumns columns, bool trim) {
  std::string_view bytes = ColumnBytes(row, columns);
  if (trim) {
    const std::size_t begin = bytes.find_first_not_of(' ');
    if (begin == std::string_view::npos) return {};
    bytes = bytes.substr(begin, bytes.find_last_not_of(' ') + 1 - begin);
  }
  return std::string(bytes);
}

std::int32_t KnownId(const std::vector<CatalogRow>& rows, int row_count, std::int32_t id) {
  const auto end = rows.begin() + std::min(row_count, static_cast<int>(rows.size()));
  const bool known =
      std::any_of(rows.begin(), end, [id](const CatalogRow& row) { return row.id == id; });
  return known ? id : 0;
}

GameCatalogs ReadGameCatalogs() {
  GameCatalogs catalogs;
  catalogs.items = ReadCatalog(kItems);
  catalogs.item_models = ReadCatalog(kItemModels);
  catalogs.skills = ReadCatalog(kSkills);
  catalogs.enemy_models = ReadCatalog(kEnemyModels);
  catalogs.monsters = ReadCatalog(kMonsters);
  return catalogs;
}

}  // namespace sim
