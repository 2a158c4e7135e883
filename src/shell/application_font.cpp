/*
 * Picks one installed font family and makes it the application's font. UseApplicationFont collects
 * the installed families and the coverage test from Qt, while ApplicationFontFamily decides from
 * its arguments alone.
 */
#include "shell/application_font.h"

#include <QApplication>
#include <QFont>
#include <QFontDatabase>

std::optional<QString> ApplicationFontFamily(
    const QStringList& preferred, const QStringList& installed,
    const std::function<bool(const QString& family)>& coversChinese) {
  // Without this return, an empty list would fall through to the search for any covering face.
  if (preferred.isEmpty()) return std::nullopt;
  // The outer loop follows the preferences, so an earlier one wins wherever it stands among the
  // installed families.
  for (const QString& wanted : preferred) {
    for (const QString& family : installed) {
      if (family.compare(wanted, Qt::CaseInsensitive) == 0) return family;
    }
  }
  for (const QString& family : installed) {
    // Vertical faces ("@SimSun") lay Chinese on its side.
    if (!family.startsWith(QLatin1Char('@')) && coversChinese(family)) return family;
  }
  return std::nullopt;
}

void UseApplicationFont(const std::vector<std::string>& faces) {
  QStringList preferred;
  for (const std::string& face : faces) preferred << QString::fromStdString(face);
  const QStringList installed = QFontDatabase::families();
  const auto family = ApplicationFontFamily(preferred, installed, [](const QString& face) {
    return QFontDatabase::writingSystems(face).contains(QFontDatabase::SimplifiedChinese);
  });
  if (!family) return;
  QFont font = QApplication::font();
  font.setFamilies({*family});
  QApplication::setFont(font);
}
