/*
 * Records a text's line breaks in order and puts them back into a copy that has only LF, matching
 * them purely by position.
 */
#include "shell/line_breaks.h"

#include <algorithm>

QStringList LineBreaksOf(const QString& text) {
  QStringList breaks;
  for (qsizetype i = 0; i < text.size(); ++i) {
    if (text[i] == u'\r') {
      const bool pair = i + 1 < text.size() && text[i + 1] == u'\n';
      breaks.append(pair ? QStringLiteral("\r\n") : QStringLiteral("\r"));
      // Skips the LF of a pair, so "a\r\nb\rc" gives two breaks, not three.
      if (pair) ++i;
    } else if (text[i] == u'\n') {
      breaks.append(QStringLiteral("\n"));
    }
  }
  return breaks;
}

QString WithLineBreaks(const QString& boxText, const QStringList& breaks) {
  if (breaks.isEmpty()) return boxText;
  QString text;
  text.reserve(boxText.size() + breaks.size());
  qsizetype next = 0;  // the break the next LF stands for
  for (const QChar c : boxText) {
    if (c != u'\n') {
      text.append(c);
      continue;
    }
    // The list is not empty here, so the index stays valid; with two breaks stored, a third LF
    // reuses the second.
    text.append(breaks[std::min(next, breaks.size() - 1)]);
    ++next;
  }
  return text;
}
