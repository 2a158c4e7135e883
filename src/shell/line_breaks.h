#pragma once

#include <QString>
#include <QStringList>

// Game texts end their lines in CR LF (sometimes LF or CR alone), while a plain-text box shows
// every line break alike and gives each back as LF. A page that loads a game text into such a
// box keeps the text's own breaks and writes them back, so that saving an unchanged text
// writes the bytes the game had.

// The line breaks of `text` in order: "\r\n", "\n" or "\r" each.
QStringList LineBreaksOf(const QString& text);

// The box's text (every line ending in LF) with its k-th break written as `breaks[k]`; breaks
// beyond the list take the list's last one, and with no list at all LF stays.
QString WithLineBreaks(const QString& boxText, const QStringList& breaks);
