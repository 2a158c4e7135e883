#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <string>
#include <vector>

// The face the whole window is drawn in. Every caption and most values of the editor are
// Chinese: a face without Chinese glyphs (Qt's default dialog font on Windows, which Wine
// resolves to a Latin face) has them drawn from a fallback face with other metrics, and the
// lines and boxes laid out for the first face cut them off. So where the platform names faces
// (Windows), the window uses the first of them that is installed, else any installed face that
// covers Chinese (under Wine the system's, such as WenQuanYi), and lays its text out with that
// face's own metrics.

// The family to use: the first of `preferred` in `installed`, else the first of `installed` that
// `coversChinese`; none when `preferred` is empty (the platform's own choice stands) or nothing
// fits.
std::optional<QString> ApplicationFontFamily(
    const QStringList& preferred, const QStringList& installed,
    const std::function<bool(const QString& family)>& coversChinese);

// Sets that family as the application's font, at the size of the font it replaces. Call once the
// application object exists; does nothing for an empty `preferred`.
void UseApplicationFont(const std::vector<std::string>& preferred);
