#pragma once

#include <QString>
#include <QStringList>
#include <string>
#include <string_view>
#include <vector>

// The search of the item, skill and enemy lists ("搜索"): from the row after the selected one
// (row 0 when none is selected) to the last row, the first row whose text holds the search
// text, compared as GBK bytes at every byte position (so a match may even start inside a
// two-byte character, as the game's own tools have always matched). The search does not wrap
// round: when no row from the start matches, the result is row 0. An empty search text
// matches the first row tried. Returns the row to select, -1 only for an empty list.
int FindNextRow(const QStringList& rows, const QString& needle, int selectedRow);
// The same search over rows kept as the GBK bytes the game gave (which need not convert to
// text and back unchanged).
int FindNextGbkRow(const std::vector<std::string>& gbkRows, std::string_view search,
                   int selectedRow);
