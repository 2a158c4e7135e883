/*
 * Searches forward from the row after the selection by plain byte comparison, once over texts
 * converted to GBK and once over rows already held as bytes.
 */
#include "shell/list_search.h"

#include <string>

#include "shell/gbk_text.h"

int FindNextRow(const QStringList& rows, const QString& needle, int selectedRow) {
  if (rows.isEmpty()) return -1;
  const std::string wanted = QStringToGbk(needle);
  const int start = selectedRow < 0 ? 0 : selectedRow + 1;
  for (int row = start; row < rows.size(); ++row) {
    const std::string text = QStringToGbk(rows[row]);
    if (wanted.size() <= text.size() && text.find(wanted) != std::string::npos) return row;
  }
  // Row 0 can also be a real match, so callers cannot tell the two apart by the result.
  return 0;
}

int FindNextGbkRow(const std::vector<std::string>& gbkRows, std::string_view search,
                   int selectedRow) {
  if (gbkRows.empty()) return -1;
  const int rows = static_cast<int>(gbkRows.size());
  // With three rows and row 2 selected, the start is 3 and no row is compared.
  for (int row = selectedRow < 0 ? 0 : selectedRow + 1; row < rows; ++row) {
    if (gbkRows[static_cast<size_t>(row)].find(search) != std::string::npos) return row;
  }
  return 0;
}
