#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>
#include <vector>

#include "link/write_journal.h"

// The write journal as the page "修改记录" shows it: one row per entry, newest first, with the
// columns time, page, control or lock, address, before, after and count. Values of 1, 2 and 4
// bytes read as the game's integers; longer ones as hex bytes. An entry of several places shows
// its first place and how many there are. No widgets here.
struct JournalRow {
  uint64_t id = 0;
  QStringList columns;  // kJournalColumns in order
};

inline const QStringList kJournalColumns = {QStringLiteral("时间"),       QStringLiteral("页面"),
                                            QStringLiteral("控件或锁定"), QStringLiteral("地址"),
                                            QStringLiteral("修改前"),     QStringLiteral("修改后"),
                                            QStringLiteral("次数")};

// The bytes of one place as the table shows them.
QString JournalValueText(const std::string& bytes);
// A registry value as the table shows it: a number in hex, a text as it is, "（无）" when absent.
QString RegistryValueText(const RegistryValue& value);
JournalRow JournalRowOf(const JournalEntry& entry);
// Whether a text of the row contains `filter` (case ignored); every row matches an empty one.
bool JournalRowMatches(const JournalRow& row, const QString& filter);
// The rows whose texts contain `filter` (any column, case ignored), newest first, at most
// `limit` of them.
std::vector<JournalRow> JournalRows(const std::vector<JournalEntry>& entries, const QString& filter,
                                    size_t limit);
// Every entry as CSV (RFC 4180 quoting, CRLF line ends, a header line), newest first, UTF-8
// with a byte-order mark so that spreadsheet programs read the Chinese texts.
QByteArray JournalCsv(const std::vector<JournalEntry>& entries);
// What a restore did, in a sentence for the page's status line. Of the locks stopped and the
// places left alone only the first few are named (kNamedInReport each), the rest counted, so
// the line stays readable however many there are.
inline constexpr size_t kNamedInReport = 3;
QString RestoreReportText(const RestoreReport& report);
