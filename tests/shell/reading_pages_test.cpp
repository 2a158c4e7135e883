/*
 * Checks the guide and the notes, first as plain strings from GuideText and NotesText and then as
 * shown in the read-only boxes of pages 10 and 11. NotesText is given the hotkey table and puts
 * one line per entry into the hand-written text, so a test can pass the real table or an invented
 * one. A tab character ends the key text of such a line, and both the helper that finds a line and
 * the count of listed hotkeys depend on it.
 */
#include "shell/reading_pages.h"

#include <gtest/gtest.h>

#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTabWidget>
#include <QTest>
#include <QTextBlock>
#include <vector>

#include "fake_game_memory.h"
#include "fake_key_source.h"
#include "fake_window_list.h"
#include "link/hotkeys.h"
#include "link/process_memory.h"
#include "shell/main_window.h"

namespace {

QStringList Lines(const QString& text) {
  return text.split(QLatin1Char('\n'));
}

// The line of `text` that lists the hotkey, or an empty text.
QString HotkeyLine(const QString& text, const HotkeyTableEntry& hotkey) {
  // The key text is built by HotkeyKeyText, and the tab is part of the match below, so that
  // Ctrl+F1 does not also find the line of Ctrl+F10.
  const QString keys = QString::fromStdString(HotkeyKeyText(hotkey.key, hotkey.modifiers));
  for (const QString& line : Lines(text)) {
    if (line.startsWith(keys + QLatin1Char('\t'))) return line;
  }
  return {};
}

TEST(NotesText, ListsEveryHotkeyOfTheTableOnceWithItsPageAndControl) {
  const QString notes = NotesText(HotkeyTableEntries());
  // The marker is where the hotkey lines go; finding it in the result would mean that the list was
  // not inserted.
  EXPECT_FALSE(notes.contains(QStringLiteral("{{HOTKEYS}}")));
  int listed = 0;
  // contains yields 0 or 1, so this counts lines with a tab. It works only while the hand-written
  // text has no tabs of its own.
  for (const QString& line : Lines(notes)) listed += line.contains(QLatin1Char('\t'));
  // The count catches a doubled or stray line, and the loop below catches a missing one.
  EXPECT_EQ(listed, static_cast<int>(HotkeyTableEntries().size()));
  for (const HotkeyTableEntry& hotkey : HotkeyTableEntries()) {
    const QString line = HotkeyLine(notes, hotkey);
    ASSERT_FALSE(line.isEmpty()) << hotkey.action;
    EXPECT_TRUE(line.contains(QStringLiteral("「%1」").arg(QString::fromUtf8(hotkey.label))))
        << line.toStdString();
    EXPECT_TRUE(line.contains(QStringLiteral("页 "))) << "no page for " << hotkey.action;
  }
}

TEST(NotesText, FollowsAChangedTableWithoutTouchingTheText) {
  // The part of the action before the dot selects the page name: map gives 地图物品页, while unknown
  // matches no page and leaves just the label. The key kVkF1 + 4 is F5.
  const std::vector<HotkeyTableEntry> changed = {
      {'P', kModAlt | kModShift, "map.somewhere_new", "新按钮"},
      {kVkF1 + 4, kModCtrl, "unknown.page", "别处"},
  };
  const QString notes = NotesText(changed);
  EXPECT_EQ(HotkeyLine(notes, changed[0]), QStringLiteral("Alt+Shift+P\t地图物品页 「新按钮」"));
  EXPECT_EQ(HotkeyLine(notes, changed[1]), QStringLiteral("Ctrl+F5\t「别处」"));
  // The rows of the real table are gone with it; the hand-written text stays.
  EXPECT_TRUE(HotkeyLine(notes, HotkeyTableEntries()[0]).isEmpty());
  EXPECT_TRUE(notes.contains(QStringLiteral("V1.04")));
}

TEST(NotesText, CarriesTheVersionWindowAdviceAndLinuxNotes) {
  const QString notes = NotesText(HotkeyTableEntries());
  for (const char* needed : {"V1.04", "窗口模式", "Wine", "ptrace_scope", "setcap"}) {
    EXPECT_TRUE(notes.contains(QString::fromUtf8(needed))) << needed;
  }
  EXPECT_TRUE(GuideText().startsWith(QStringLiteral("简易攻略")));
}

// No game window is added to the fake desktop, so the window stays unattached; the two text pages
// do not need a game.
class ReadingPagesTest : public testing::Test {
 protected:
  FakeGameMemory fake;
  ProcessMemory memory{fake};
  FakeWindowList desktop;
  GameLink game;
  FakeKeySource keys;
  HotkeyTable hotkeys{keys};
  MainWindow window{game, memory, desktop, hotkeys};
};

TEST_F(ReadingPagesTest, NotesHaveANoteForEveryPage) {
  const QString notes = window.readingBox(11)->toPlainText();
  for (int page = 0; page < window.tabs()->count(); ++page) {
    // The heading is made from the tab's own text, so renaming a tab without renaming its section
    // in the notes fails here. The notes page itself is included.
    const QString heading = QStringLiteral("【%1】").arg(window.tabs()->tabText(page));
    EXPECT_TRUE(notes.contains(heading)) << heading.toStdString();
  }
}

TEST_F(ReadingPagesTest, BothPagesShowTheirTextReadOnlyInA19PixelFontToTheLastLine) {
  // The window is kept small enough for both texts to overflow their boxes, which the scroll
  // checks at the end rely on.
  window.resize(1000, 640);
  window.show();
  const struct {
    int page;
    QString text;
  } pages[] = {{10, GuideText()}, {11, NotesText(HotkeyTableEntries())}};
  for (const auto& [page, text] : pages) {
    SCOPED_TRACE(page);
    window.tabs()->setCurrentIndex(page);
    QPlainTextEdit* box = window.readingBox(page);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->toPlainText(), text);
    EXPECT_EQ(box->font().pixelSize(), 19);
    // The box has no caption of its own beside it in this check, so a name for assistive tools
    // must be set on it explicitly.
    EXPECT_FALSE(box->accessibleName().isEmpty());

    // Typing changes nothing.
    QTest::keyClicks(box, QStringLiteral("abc"));
    QTest::keyClick(box, Qt::Key_Backspace);
    EXPECT_EQ(box->toPlainText(), text);

    // Scrolled to the end, the last line is in view.
    QTest::qWait(0);
    // The wait before this lets pending layout work finish. Read too early, the maximum could be
    // out of date and the box would stop short of the end.
    box->verticalScrollBar()->setValue(box->verticalScrollBar()->maximum());
    QTest::qWait(0);
    // Takes the text line under a point two pixels above the viewport's lower edge, which is the
    // lowest line in sight.
    const QTextBlock bottom =
        box->cursorForPosition(QPoint(2, box->viewport()->height() - 2)).block();
    EXPECT_EQ(bottom.blockNumber(), box->document()->lastBlock().blockNumber());
    // If the text fitted completely, the check above would pass without any scrolling having taken
    // place.
    EXPECT_GT(box->verticalScrollBar()->maximum(), 0) << "the text fits; nothing to scroll";
  }
}

}  // namespace
