/*
 * Turns write-journal entries and restore reports into display text, keeping no state between
 * calls. JournalRowOf formats one entry, and both the filtered table rows and the CSV export go
 * through it, so a change there shows in both. The two walk the entries from the back, which puts
 * the newest first as long as the caller keeps them in time order. The restore sentence is built
 * apart from the rows, one clause for each outcome that occurred.
 */
#include "shell/journal_rows.h"

#include <QDateTime>
#include <algorithm>
#include <cstring>

#include "link/process_memory.h"

namespace {

QString OriginText(const WriteOrigin& origin) {
  if (origin.kind == OriginKind::Unknown || origin.control.empty()) return QStringLiteral("—");
  return QString::fromStdString(origin.control);
}

// A field without a comma, quote or line break passes unchanged. Otherwise inner quotes are
// doubled before the outer pair goes on, so a"b becomes "a""b"; in the other order the outer pair
// would be doubled too.
QString CsvField(const QString& text) {
  if (!text.contains(QLatin1Char(',')) && !text.contains(QLatin1Char('"')) &&
      !text.contains(QLatin1Char('\n')) && !text.contains(QLatin1Char('\r'))) {
    return text;
  }
  QString quoted = text;
  quoted.replace(QLatin1String("\""), QLatin1String("\"\""));
  return QLatin1Char('"') + quoted + QLatin1Char('"');
}

// The first few names joined, then how many there are in all when there are more.
QString FirstFew(const QStringList& names, const QString& unit, size_t total = 0) {
  // A caller may pass a shortened list with the real count in total; without one, the list's own
  // size counts.
  total = std::max(total, static_cast<size_t>(names.size()));
  if (total <= kNamedInReport) return names.join(QStringLiteral("、"));
  // first() needs at least kNamedInReport names here, so a caller that shortens its list must keep
  // that many whenever its total is larger.
  return names.first(static_cast<qsizetype>(kNamedInReport)).join(QStringLiteral("、")) +
         QStringLiteral(" 等%1%2").arg(total).arg(unit);
}

}  // namespace

QString JournalValueText(const std::string& bytes) {
  switch (bytes.size()) {
    case 0:
      return QStringLiteral("?");
    case 1:
      // A single byte reads as unsigned, so FF gives 255, while the 2 and 4 byte cases are signed
      // and FF FF gives -1.
      return QString::number(static_cast<uint8_t>(bytes[0]));
    case 2: {
      int16_t value;
      // Copying avoids reading through a cast pointer, since the string's bytes need not be
      // aligned for the integer.
      std::memcpy(&value, bytes.data(), 2);
      return QString::number(value);
    }
    case 4: {
      int32_t value;
      std::memcpy(&value, bytes.data(), 4);
      return QString::number(value);
    }
    default:
      return QString::fromLatin1(
          QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())).toHex(' ').toUpper());
  }
}

QString RegistryValueText(const RegistryValue& value) {
  switch (value.kind) {
    case RegistryValue::Kind::Number:
      // Only the digits are put in upper case, so 255 reads 0xFF and the prefix keeps its small x.
      return QStringLiteral("0x") + QString::number(value.number, 16).toUpper();
    case RegistryValue::Kind::Text:
      return QString::fromUtf8(value.text);
    case RegistryValue::Kind::Absent:
      break;
  }
  return QStringLiteral("（无）");
}

JournalRow JournalRowOf(const JournalEntry& entry) {
  JournalRow row;
  row.id = entry.id;
  const QString time =
      QDateTime::fromMSecsSinceEpoch(entry.lastTime).toString(QStringLiteral("HH:mm:ss"));
  QString address, before, after;
  // Places win over registry changes when an entry has both; with neither, the three texts start
  // out empty.
  if (!entry.places.empty()) {
    const JournalPlace& first = entry.places.front();
    address = QString::fromStdString(IntToHex(static_cast<int32_t>(first.address), true));
    if (entry.places.size() > 1) {
      address += QStringLiteral(" 等%1处").arg(entry.places.size());
    }
    before = JournalValueText(first.before);
    after = JournalValueText(first.written);
  } else if (!entry.registry.empty()) {
    const RegistryChange& first = entry.registry.front();
    address = QStringLiteral("注册表 ") + QString::fromUtf8(first.key + "\\" + first.name);
    if (entry.registry.size() > 1) address += QStringLiteral(" 等%1项").arg(entry.registry.size());
    // A value that could not be read is kept apart from one that was read and found absent, which
    // RegistryValueText words differently.
    before = first.known ? RegistryValueText(first.before) : QStringLiteral("（未读到）");
    after = RegistryValueText(first.after);
  }
  // This case goes first, so an entry with places left alone never shows the movedOn wording, even
  // when it was restored.
  if (entry.leftAlone) {
    // Some places were reached through pointers that lead elsewhere now: those stayed as they
    // are.
    after += entry.restored ? QStringLiteral("（已恢复，部分已不在原处，未恢复）")
                            : QStringLiteral("（已不在原处，未恢复）");
  } else if (entry.restored) {
    after +=
        entry.movedOn ? QStringLiteral("（已恢复，游戏曾改动）") : QStringLiteral("（已恢复）");
  }
  // The order must match kJournalColumns, and the time must stay first because JournalCsv replaces
  // column 0.
  row.columns = {time,
                 QString::fromStdString(entry.origin().page),
                 OriginText(entry.origin()),
                 address,
                 before,
                 after,
                 QString::number(entry.count)};
  return row;
}

bool JournalRowMatches(const JournalRow& row, const QString& filter) {
  if (filter.isEmpty()) return true;
  for (const QString& column : row.columns) {
    if (column.contains(filter, Qt::CaseInsensitive)) return true;
  }
  return false;
}

std::vector<JournalRow> JournalRows(const std::vector<JournalEntry>& entries, const QString& filter,
                                    size_t limit) {
  std::vector<JournalRow> rows;
  // The limit counts matching rows, not entries examined, so a rare filter text may walk the whole
  // journal.
  for (auto it = entries.rbegin(); it != entries.rend() && rows.size() < limit; ++it) {
    JournalRow row = JournalRowOf(*it);
    if (JournalRowMatches(row, filter)) rows.push_back(std::move(row));
  }
  return rows;
}

QByteArray JournalCsv(const std::vector<JournalEntry>& entries) {
  QString text;
  auto appendLine = [&text](const QStringList& fields) {
    QStringList quoted;
    for (const QString& field : fields) quoted << CsvField(field);
    text += quoted.join(QLatin1Char(',')) + QStringLiteral("\r\n");
  };
  appendLine(kJournalColumns);
  for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
    QStringList columns = JournalRowOf(*it).columns;
    // The file carries the date too: it outlives the day.
    columns[0] = QDateTime::fromMSecsSinceEpoch(it->lastTime)
                     .toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    appendLine(columns);
  }
  return QByteArray("\xEF\xBB\xBF") + text.toUtf8();
}

QString RestoreReportText(const RestoreReport& report) {
  QString text = QStringLiteral("已恢复%1条").arg(report.restored);
  if (!report.stoppedLocks.empty()) {
    QStringList locks;
    for (const std::string& name : report.stoppedLocks) locks << QString::fromStdString(name);
    text += QStringLiteral("；已先关闭锁定：") + FirstFew(locks, QStringLiteral("个"));
  }
  if (report.movedOn > 0) {
    text += QStringLiteral("；其中%1条游戏已改动过，仍已恢复").arg(report.movedOn);
  }
  if (report.unreadable > 0) {
    text += QStringLiteral("；%1条较早的修改已无法从记录文件读回，未恢复").arg(report.unreadable);
  }
  if (report.refused > 0) {
    text += QStringLiteral("；%1条不属于当前运行的游戏进程，未恢复").arg(report.refused);
  }
  if (report.failedWrites > 0) {
    text += QStringLiteral("；%1处写入失败，所属修改未恢复").arg(report.failedWrites);
  }
  if (report.neverRead > 0) {
    text += QStringLiteral("；%1处修改前的值未曾读到，无从恢复").arg(report.neverRead);
  }
  if (!report.leftAlone.empty()) {
    QStringList places;
    // Takes one name more than is shown, at most four, to avoid formatting a long list. With ten
    // places, four are formatted, FirstFew joins three, and the size passed below supplies the 10.
    for (size_t k = 0; k < report.leftAlone.size() && k <= kNamedInReport; ++k) {
      const LeftAlonePlace& place = report.leftAlone[k];
      // Both texts go in through one arg call, so a control name containing %2 is not taken for a
      // placeholder.
      places << QStringLiteral("%1 %2").arg(
          place.control.empty() ? QStringLiteral("—") : QString::fromStdString(place.control),
          QString::fromStdString(IntToHex(static_cast<int32_t>(place.address), true)));
    }
    text += QStringLiteral("；已不在原处，未恢复：") +
            FirstFew(places, QStringLiteral("处"), report.leftAlone.size());
  }
  return text;
}
