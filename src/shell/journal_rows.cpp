#include "shell/journal_rows.h"

#include <QDateTime>
#include <cstring>

#include "link/process_memory.h"

namespace {

QString OriginText(const WriteOrigin& origin) {
  if (origin.kind == OriginKind::Unknown || origin.control.empty()) return QStringLiteral("—");
  return QString::fromStdString(origin.control);
}

QString CsvField(const QString& text) {
  if (!text.contains(QLatin1Char(',')) && !text.contains(QLatin1Char('"')) &&
      !text.contains(QLatin1Char('\n')) && !text.contains(QLatin1Char('\r'))) {
    return text;
  }
  QString quoted = text;
  quoted.replace(QLatin1String("\""), QLatin1String("\"\""));
  return QLatin1Char('"') + quoted + QLatin1Char('"');
}

}  // namespace

QString JournalValueText(const std::string& bytes) {
  switch (bytes.size()) {
    case 0:
      return QStringLiteral("?");
    case 1:
      return QString::number(static_cast<uint8_t>(bytes[0]));
    case 2: {
      int16_t value;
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

JournalRow JournalRowOf(const JournalEntry& entry) {
  JournalRow row;
  row.id = entry.id;
  const QString time =
      QDateTime::fromMSecsSinceEpoch(entry.lastTime).toString(QStringLiteral("HH:mm:ss"));
  QString address, before, after;
  if (!entry.places.empty()) {
    const JournalPlace& first = entry.places.front();
    address = QString::fromStdString(IntToHex(static_cast<int32_t>(first.address), true));
    if (entry.places.size() > 1) {
      address += QStringLiteral(" 等%1处").arg(entry.places.size());
    }
    before = JournalValueText(first.before);
    after = JournalValueText(first.written);
  }
  if (entry.restored) {
    after +=
        entry.movedOn ? QStringLiteral("（已恢复，游戏曾改动）") : QStringLiteral("（已恢复）");
  }
  row.columns = {time,
                 QString::fromStdString(entry.origin().page),
                 OriginText(entry.origin()),
                 address,
                 before,
                 after,
                 QString::number(entry.count)};
  return row;
}

std::vector<JournalRow> JournalRows(const std::vector<JournalEntry>& entries, const QString& filter,
                                    size_t limit) {
  std::vector<JournalRow> rows;
  for (auto it = entries.rbegin(); it != entries.rend() && rows.size() < limit; ++it) {
    JournalRow row = JournalRowOf(*it);
    if (!filter.isEmpty()) {
      bool matches = false;
      for (const QString& column : row.columns) {
        matches = matches || column.contains(filter, Qt::CaseInsensitive);
      }
      if (!matches) continue;
    }
    rows.push_back(std::move(row));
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
    text += QStringLiteral("；已先关闭锁定：") + locks.join(QStringLiteral("、"));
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
  return text;
}
