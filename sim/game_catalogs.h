// The catalogs the simulated game knows its items, skills and enemies from, read from the copies
// compiled into the program. Each catalog is GBK text of CR LF rows with fixed byte columns; row r
// of the item, skill and enemy model catalogs is also record r of the game's table of the same
// things.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace sim {

struct CatalogRow {
  std::int32_t id = 0;
  std::string name;  // GBK, ASCII blanks trimmed
  // GBK bytes after the name's columns, untrimmed: an item's description, a skill's remark.
  std::string rest;
};

struct GameCatalogs {
  std::vector<CatalogRow> items;         // 409 rows; the last one stands for no item (id 0)
  std::vector<CatalogRow> item_models;   // 408 rows, id = the model number of item row r
  std::vector<CatalogRow> skills;        // 222 rows, see skill_rows
  std::vector<CatalogRow> enemy_models;  // 167 rows, id = the model id; rows 0..4 the members
  std::vector<CatalogRow> monsters;      // 162 rows: enemy model rows 5..166, id = monster id
};

// Rows of the skill catalog with a meaning of their own.
namespace skill_rows {
inline constexpr int kNoSkill = 187;     // id 0
inline constexpr int kFirstCombo = 212;  // 212..221: the combo techniques, in table order
inline constexpr int kLastSpell = 158;   // 0..158: what a member's set or an enemy spell holds
}  // namespace skill_rows

// `id` when one of the catalog's first `row_count` rows carries it, else 0, the game's "none".
std::int32_t KnownId(const std::vector<CatalogRow>& rows, int row_count, std::int32_t id);

// A run of byte columns, counted from 1, both ends included; last 0 runs to the row's end.
struct ByteColumns {
  int first = 1;
  int last = 0;
};

// The rows of a CR LF text; a last row without CR LF counts too.
std::vector<std::string_view> CatalogRows(std::string_view text);
// The decimal number the columns start with after blanks; 0 when there is none.
std::int32_t ColumnNumber(std::string_view row, ByteColumns columns);
// The columns' bytes with ASCII blanks trimmed at both ends. A two-byte GBK character that
// straddles the last column is left out, never cut in half.
std::string ColumnText(std::string_view row, ByteColumns columns, bool trim = true);

// Reads the catalogs compiled into the program.
GameCatalogs ReadGameCatalogs();

}  // namespace sim
