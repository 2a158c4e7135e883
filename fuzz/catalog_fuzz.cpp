// The catalog parser on any text and any layout: rows, ids, names and further columns are
// read without a crash, and never more rows than the layout allows.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "shell/catalog.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  constexpr size_t kLayoutBytes = 6;
  if (size < kLayoutBytes) return 0;
  const auto column = [&](size_t i) { return static_cast<int>(static_cast<int8_t>(data[i])); };
  CatalogLayout layout;
  layout.rows = data[0] * 2;
  layout.id = {column(1), column(2)};
  layout.name = {column(3), column(4)};
  layout.trimName = data[5] & 1;
  const std::string_view text(reinterpret_cast<const char*>(data + kLayoutBytes),
                              size - kLayoutBytes);

  const Catalog catalog(text, layout);
  if (catalog.rowCount() > layout.rows) std::abort();
  for (int row = 0; row < catalog.rowCount(); ++row) {
    const std::string_view bytes = catalog.rowBytes(row);
    WindowBytes(bytes, {column(1), column(4)});
    if (catalog.entry(row).name.size() > static_cast<qsizetype>(text.size())) std::abort();
  }
  return 0;
}
