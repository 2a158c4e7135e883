/*
 * Makes the texts of the two reading pages from UTF-8 files embedded in the program and shows them
 * in a text box. The notes hold a place mark that NotesText replaces with the list from
 * HotkeyListText. That list puts a tab between keys and control, and its second column lines up
 * because ShowReadingText sets the tab stop from the font it shows the text in.
 */
#include "shell/reading_pages.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPlainTextEdit>
#include <QStringList>
#include <string_view>

#include "data/embedded_files.h"

namespace {

const QString kHotkeyListPlace = QStringLiteral("{{HOTKEYS}}");
constexpr int kReadingFontPixels = 19;
// The key column of the hotkey list ends at a tab stop past the longest key combination.
const QString kWidestKeys = QStringLiteral("Ctrl+Shift+F12  ");

// The page whose control an action clicks, by the action's "page." prefix.
struct ActionPage {
  const char* prefix;
  const char* page;
};
constexpr ActionPage kActionPages[] = {
    {"character.", "人物属性"},  {"battle.", "人物属性"},    {"inventory.", "物品剧情"},
    {"quantities.", "物品剧情"}, {"story.", "物品剧情"},     {"sword.", "技能装备"},
    {"skills.", "技能装备"},     {"synthesis.", "技能装备"}, {"map.", "地图物品"},
    {"party.", "其它修改"},      {"favour.", "其它修改"},    {"minigame.", "其它修改"},
    {"worldmap.", "其它修改"},   {"beads.", "其它修改"},     {"roles.", "其它修改"},
    {"misc.", "杂项修改"},       {"registry.", "杂项修改"},
};

QString PageOf(const char* action) {
  // A null action counts as an empty name, which matches no prefix. Prefixes are tested at the
  // start of the name, so "worldmap.x" is not taken for "map.".
  const std::string_view name = action ? action : "";
  for (const ActionPage& entry : kActionPages) {
    if (name.starts_with(entry.prefix)) return QString::fromUtf8(entry.page);
  }
  // An action with no page gives an empty name, and its line in the list then shows the control
  // alone.
  return {};
}

QString EmbeddedText(const char* path) {
  const std::string_view bytes = embedded::FileBytes(path);
  // The length is passed along, so the embedded bytes need no terminator.
  return QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

}  // namespace

QString HotkeyListText(std::span<const HotkeyTableEntry> hotkeys) {
  QStringList lines;
  for (const HotkeyTableEntry& hotkey : hotkeys) {
    const QString keys = QString::fromStdString(HotkeyKeyText(hotkey.key, hotkey.modifiers));
    const QString page = PageOf(hotkey.action);
    const QString control = QStringLiteral("「%1」").arg(QString::fromUtf8(hotkey.label));
    lines << keys + QLatin1Char('\t') +
                 (page.isEmpty() ? control : page + QStringLiteral("页 ") + control);
  }
  return lines.join(QLatin1Char('\n'));
}

QString NotesText(std::span<const HotkeyTableEntry> hotkeys) {
  QString text = EmbeddedText(embedded::kNotesText);
  text.replace(kHotkeyListPlace, HotkeyListText(hotkeys));
  return text;
}

QString GuideText() {
  return EmbeddedText(embedded::kGuideText);
}

void ShowReadingText(QPlainTextEdit* box, const QString& name, const QString& text) {
  QFont font;
  // The first of these that is installed: the Windows song typeface, then the common free
  // Chinese fonts of Linux desktops.
  font.setFamilies({QStringLiteral("SimSun"), QStringLiteral("宋体"),
                    QStringLiteral("WenQuanYi Zen Hei"), QStringLiteral("Noto Sans CJK SC"),
                    QStringLiteral("Noto Serif CJK SC")});
  font.setPixelSize(kReadingFontPixels);
  font.setWeight(QFont::Normal);
  box->setFont(font);
  // The stop is a pixel distance, so it has to be measured with the font given to the box above;
  // another font or size would shift the column.
  box->setTabStopDistance(QFontMetricsF(font).horizontalAdvance(kWidestKeys));
  box->setReadOnly(true);
  box->setAccessibleName(name);
  box->setPlainText(text);
}
