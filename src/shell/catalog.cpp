/*
 * Splits GBK text into rows and cuts a name and an id out of each by byte columns. The constructor
 * first records where each row lies in its own copy of the text, then makes one entry per row, so
 * both vectors share their row numbers.
 */
#include "shell/catalog.h"

#include <stdexcept>

#include "shell/box_number.h"
#include "shell/gbk_text.h"

namespace {

constexpr std::string_view kRowEnd = "\r\n";

// Only the ASCII blank pads a name; the full-width blank (A1 A1) belongs to it.
std::string_view TrimAsciiBlanks(std::string_view text) {
  const size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

}  // namespace

std::string_view WindowBytes(std::string_view row, ByteWindow window) {
  if (window.first < 1 || window.last < window.first) return {};
  const size_t start = static_cast<size_t>(window.first - 1);
  if (start >= row.size()) return {};
  // Both ends count, hence the + 1: window {7, 18} starts at offset 6 and takes up to 12 bytes.
  return GbkCut(row.substr(start), static_cast<size_t>(window.last - window.first + 1));
}

Catalog::Catalog(std::string_view gbkText, const CatalogLayout& layout) : text_(gbkText) {
  const std::string_view text = text_;
  size_t at = 0;
  // A closing CR LF adds no empty row, but a blank line between rows does, which keeps later row
  // numbers in place.
  while (at < text.size() && static_cast<int>(rows_.size()) < layout.rows) {
    size_t end = text.find(kRowEnd, at);
    if (end == std::string_view::npos) end = text.size();
    rows_.emplace_back(at, end - at);
    at = end + kRowEnd.size();
  }

  entries_.reserve(rows_.size());
  for (int row = 0; row < static_cast<int>(rows_.size()); ++row) {
    const std::string_view bytes = rowBytes(row);
    const std::string_view name = WindowBytes(bytes, layout.name);
    const std::string_view id = WindowBytes(bytes, layout.id);
    entries_.push_back({GbkToQString(layout.trimName ? TrimAsciiBlanks(name) : name),
                        id.empty() ? 0 : BoxNumber(id)});
  }
}

std::string_view Catalog::rowBytes(int row) const {
  const auto& [offset, length] = rows_.at(static_cast<size_t>(row));
  return std::string_view(text_).substr(offset, length);
}
