#pragma once

#include <QString>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// A run of byte columns of a catalog row, counted from 1 in GBK bytes, both ends included.
// `first` 0 means the catalog has no such window.
struct ByteWindow {
  int first = 0;
  int last = 0;
};

// How one catalog's rows are read: how many rows the text holds, where a row's numeric id
// and its name sit. Bytes outside both windows are further columns that their pages read.
struct CatalogLayout {
  int rows = 0;
  ByteWindow id;    // decimal: the number the window starts with, blanks and zeros before it
  ByteWindow name;  // ASCII blanks trimmed at both ends unless `trimName` is false
  bool trimName = true;
};

// One list entry made from a catalog row: the name shown and the id it stands for.
struct CatalogEntry {
  QString name;
  int32_t id = 0;
};

// A catalog of game things: GBK text of CR LF rows with fixed byte columns. It is split into
// at most `layout.rows` rows in their order; row r is entry r, and where the game keeps a
// table of the same things in the same order (items, skills, enemies) row r is also the
// index of that table's record.
class Catalog {
 public:
  Catalog() = default;
  Catalog(std::string_view gbkText, const CatalogLayout& layout);

  int rowCount() const { return static_cast<int>(entries_.size()); }
  // Row 0 .. rowCount() - 1; any other row throws std::out_of_range.
  const CatalogEntry& entry(int row) const { return entries_.at(static_cast<size_t>(row)); }
  const std::vector<CatalogEntry>& entries() const { return entries_; }
  // The row's GBK bytes without its CR LF, for the further columns.
  std::string_view rowBytes(int row) const;

 private:
  std::string text_;
  std::vector<std::pair<size_t, size_t>> rows_;  // offset and length of each row in text_
  std::vector<CatalogEntry> entries_;
};

// The bytes of a row's window; shorter or empty where the row ends early. A window never
// ends inside a two-byte character: such a half character is left out.
std::string_view WindowBytes(std::string_view row, ByteWindow window);
