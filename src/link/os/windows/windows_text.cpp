/*
 * Converts texts between UTF-8 and wide strings through QString; lengths are passed explicitly, so
 * no terminating zero is needed.
 */
#include "link/os/windows/windows_text.h"

#include <QString>

std::wstring WideFromUtf8(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())).toStdWString();
}

std::string Utf8FromWide(std::wstring_view text) {
  return QString::fromWCharArray(text.data(), static_cast<qsizetype>(text.size()))
      .toUtf8()
      .toStdString();
}
