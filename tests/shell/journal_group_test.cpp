/*
 * Checks the page that lists journalled memory writes and lets the user filter, undo and export
 * them, together with the functions that turn entries and restore reports into text. Writes go
 * through ProcessMemory, which records them in the WriteJournal under the origin set by the
 * enclosing OriginScope, and JournalGroup shows the journal in its table. Undo and restore then
 * act on the fake game memory, where the tests read the result. While the page is visible, new
 * entries reach the table once the event loop has run, so the tests call processEvents before
 * looking.
 */
#include "shell/journal_group.h"

#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

#include "fake_game_memory.h"
#include "link/process_memory.h"
#include "link/write_journal.h"
#include "shell/journal_rows.h"
#include "shell/message_presenter.h"

namespace {

constexpr int32_t kGame = 4242;
constexpr uint32_t kBase = 0x00C04000;

// Answers every question with `answer` and keeps the questions asked.
class AnsweringMessages final : public MessagePresenter {
 public:
  // Plain messages are dropped; only questions matter to these tests.
  void Show(const QString&, const QString&) override {}
  bool Ask(const QString&, const QString& question) override {
    asked.push_back(question);
    return answer;
  }
  bool answer = true;
  std::vector<QString> asked;
};

// Three changes: "精" typed (120 -> 999), a lock tick on another place, "＝255" on "精" again.
class JournalGroupTest : public testing::Test {
 protected:
  // Poke32 sets the starting values directly in the fake, so 120 and 40 are what the journal first
  // finds there and no entry exists for them.
  JournalGroupTest() {
    fake.Map(kBase, 0x100);
    fake.Poke32(kBase, 120);
    fake.Poke32(kBase + 8, 40);
    journal.Attach(kGame);
    {
      // The origin holds for writes made while the scope lives, so each write has its own block to
      // end it.
      OriginScope scope({OriginKind::Control, "人物属性", "精", 0});
      memory.WriteInt32(kGame, kBase, 999);
    }
    {
      OriginScope scope({OriginKind::Lock, "战斗数据", "生命锁定", 5});
      memory.WriteInt32(kGame, kBase + 8, 500);
    }
    {
      // A second control on the same address gives a second entry, whose earlier value is 999 and
      // not 120. Undoing one entry and restoring everything can therefore differ.
      OriginScope scope({OriginKind::Control, "人物属性", "＝255", 0});
      memory.WriteInt32(kGame, kBase, 255);
    }
    // The page has not been shown yet, and a hidden page does not follow the journal by itself.
    group.refresh();
  }

  QString Cell(int row, int column) const { return group.table()->item(row, column)->text(); }
  // Gives the first entry with that control name, or 0 if there is none.
  uint64_t IdOf(const char* control) const {
    for (const JournalEntry& entry : journal.entries()) {
      if (entry.origin().control == control) return entry.id;
    }
    return 0;
  }
  void Type(const char* control, uint32_t address, int32_t value) {
    OriginScope scope({OriginKind::Control, "人物属性", control, 0});
    memory.WriteInt32(kGame, address, value);
  }

  // The order matters: members are built from top to bottom and each one refers to those above it.
  // Destruction runs in reverse, so the group goes before the journal it shows.
  FakeGameMemory fake;
  WriteJournal journal{fake};
  ProcessMemory memory{fake, &journal};
  AnsweringMessages messages;
  JournalGroup group{journal, messages};
};

TEST_F(JournalGroupTest, TheTableShowsTheNewestChangeFirstAndTheFilterNarrowsIt) {
  ASSERT_EQ(group.table()->rowCount(), 3);
  EXPECT_EQ(Cell(0, 2), QStringLiteral("＝255"));
  // Column 3 is the address as eight hex digits, 4 the value before, 5 the value after and 6 the
  // number of writes in the entry.
  EXPECT_EQ(Cell(0, 3), QStringLiteral("00C04000"));
  EXPECT_EQ(Cell(0, 4), QStringLiteral("999"));
  EXPECT_EQ(Cell(0, 5), QStringLiteral("255"));
  EXPECT_EQ(Cell(2, 1), QStringLiteral("人物属性"));
  EXPECT_EQ(Cell(2, 4), QStringLiteral("120"));
  group.filterBox()->setText(QStringLiteral("锁定"));
  ASSERT_EQ(group.table()->rowCount(), 1);
  EXPECT_EQ(Cell(0, 2), QStringLiteral("生命锁定"));
  EXPECT_EQ(Cell(0, 6), QStringLiteral("1"));
}

TEST_F(JournalGroupTest, ANewChangeShowsOnceTheEventLoopRunsOrWhenTheHiddenPageIsShown) {
  group.show();
  {
    OriginScope scope({OriginKind::Control, "人物属性", "气", 0});
    memory.WriteInt32(kGame, kBase + 4, 5);
  }
  QCoreApplication::processEvents();
  ASSERT_EQ(group.table()->rowCount(), 4);
  EXPECT_EQ(Cell(0, 2), QStringLiteral("气"));

  group.hide();
  {
    OriginScope scope({OriginKind::Control, "人物属性", "神", 0});
    memory.WriteInt32(kGame, kBase + 12, 6);
  }
  QCoreApplication::processEvents();
  // Still 4 although events have run: a hidden page leaves its table as it was.
  EXPECT_EQ(group.table()->rowCount(), 4);
  // Showing the page catches up by itself, with no processEvents before the count is read.
  group.show();
  ASSERT_EQ(group.table()->rowCount(), 5);
  EXPECT_EQ(Cell(0, 2), QStringLiteral("神"));
}

TEST_F(JournalGroupTest, UndoingTheChosenRowRestoresOnlyThatEntry) {
  group.table()->selectRow(1);  // the lock's tick
  group.button(QStringLiteral("撤销所选"))->click();
  EXPECT_EQ(fake.Peek32(kBase + 8), 40);
  EXPECT_EQ(fake.Peek32(kBase), 255);
  EXPECT_TRUE(group.statusLine()->text().startsWith(QStringLiteral("已恢复1条")));
  // An undone entry keeps its row, and the value-after column says that it was restored.
  EXPECT_TRUE(Cell(1, 5).contains(QStringLiteral("已恢复")));
}

TEST_F(JournalGroupTest, TheChosenEntryStaysChosenWhenANewChangeArrivesAndWhenFiltered) {
  group.show();
  // The choice is compared by entry id because the row number changes: this entry is in row 2 now,
  // in row 3 once a newer one arrives, and in row 0 under the filter.
  const uint64_t jing = IdOf("精");
  group.table()->selectRow(2);
  ASSERT_EQ(group.chosenIds(), std::vector<uint64_t>{jing});

  Type("气", kBase + 4, 5);  // a hotkey's change while the page is open: a row on top
  QCoreApplication::processEvents();
  ASSERT_EQ(group.table()->rowCount(), 4);
  EXPECT_EQ(group.chosenIds(), std::vector<uint64_t>{jing});

  group.filterBox()->setText(QStringLiteral("精"));
  ASSERT_EQ(group.table()->rowCount(), 1);
  EXPECT_EQ(group.chosenIds(), std::vector<uint64_t>{jing});
  group.filterBox()->clear();
  EXPECT_EQ(group.chosenIds(), std::vector<uint64_t>{jing});

  // Pressed after all the moves, so undo must go by the chosen entry and not by the row first
  // clicked.
  group.button(QStringLiteral("撤销所选"))->click();
  for (const JournalEntry& entry : journal.entries()) {
    EXPECT_EQ(entry.restored, entry.id == jing) << entry.origin().control;
  }
}

TEST_F(JournalGroupTest, ALockTickChangesItsRowAlone) {
  group.show();
  // Lets any refill still waiting run now, before the marks below are set, or it would overwrite
  // them.
  QCoreApplication::processEvents();
  // Marks in the other rows: a refill of the table would write their texts over them.
  for (int row : {0, 2}) group.table()->item(row, 6)->setText(QStringLiteral("mark"));
  {
    // Same origin and address as the tick in the fixture, so it joins that entry: the count goes
    // to 2 and the row stays where it was.
    OriginScope scope({OriginKind::Lock, "战斗数据", "生命锁定", 5});
    memory.WriteInt32(kGame, kBase + 8, 700);
  }
  // Read before the event loop runs: a repeated tick updates its row at once, unlike a new entry.
  EXPECT_EQ(Cell(1, 5), QStringLiteral("700"));
  EXPECT_EQ(Cell(1, 6), QStringLiteral("2"));
  QCoreApplication::processEvents();
  EXPECT_EQ(Cell(0, 6), QStringLiteral("mark"));
  EXPECT_EQ(Cell(2, 6), QStringLiteral("mark"));
  // A tick that takes the row out of the filter's reach does refill it.
  group.filterBox()->setText(QStringLiteral("700"));
  ASSERT_EQ(group.table()->rowCount(), 1);
  {
    OriginScope scope({OriginKind::Lock, "战斗数据", "生命锁定", 5});
    memory.WriteInt32(kGame, kBase + 8, 800);
  }
  // With 800 in place of 700 the row no longer matches the filter, and it leaves the table when
  // the event loop runs.
  QCoreApplication::processEvents();
  EXPECT_EQ(group.table()->rowCount(), 0);
}

TEST_F(JournalGroupTest, RestoringAllAsksOnceAndPutsBackTheOriginalBytesOnlyOnYes) {
  // The refusal comes first: it must change nothing, so the second round starts from the same
  // three changes.
  for (bool yes : {false, true}) {
    messages.answer = yes;
    messages.asked.clear();
    group.button(QStringLiteral("全部恢复"))->click();
    EXPECT_EQ(messages.asked,
              std::vector<QString>{QStringLiteral("将恢复本次游戏进程中的全部修改（3条）？")});
    // Yes gives 120, the value before the first write, and not the 999 that the last entry
    // replaced.
    EXPECT_EQ(fake.Peek32(kBase), yes ? 120 : 255);
    EXPECT_EQ(fake.Peek32(kBase + 8), yes ? 40 : 500);
    EXPECT_EQ(group.statusLine()->text().startsWith(QStringLiteral("已恢复3条")), yes);
  }
}

TEST_F(JournalGroupTest, ExportWritesEveryEntryAsUtf8Csv) {
  QTemporaryDir folder;
  const QString path = folder.filePath(QStringLiteral("记录.csv"));
  // Replaces the choice of a file, so the click writes straight to the temporary folder.
  group.chooseExportFile = [&] { return path; };
  group.button(QStringLiteral("导出…"))->click();
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray csv = file.readAll();
  // The three bytes are the UTF-8 byte order mark; mid(3) below skips them, or they would become
  // part of the first column's name.
  EXPECT_TRUE(csv.startsWith("\xEF\xBB\xBF"));
  const QStringList lines =
      QString::fromUtf8(csv.mid(3)).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
  // One heading and three entries, newest first like the table, so the 120 to 999 change is on the
  // last line.
  ASSERT_EQ(lines.size(), 4);
  EXPECT_EQ(lines[0], kJournalColumns.join(QLatin1Char(',')));
  EXPECT_TRUE(lines[1].contains(QStringLiteral(",＝255,00C04000,999,255,1")));
  EXPECT_TRUE(lines[3].contains(QStringLiteral(",精,00C04000,120,999,1")));
}

TEST(JournalRowsTest, ValuesReadAsTheGamesIntegersByWidth) {
  struct Case {
    std::string bytes;
    const char* text;
  };
  // One byte reads unsigned, so FF is 255; two bytes read signed, so FF FF is -1; four are
  // little-endian, so 10 27 00 00 is 0x2710 = 10000. Three bytes are listed in hex and none gives
  // a question mark. The explicit lengths keep the zero bytes, which would otherwise end the
  // string.
  for (const Case& c : {Case{std::string("\xFF", 1), "255"}, Case{std::string("\xFF\xFF", 2), "-1"},
                        Case{std::string("\x10\x27\x00\x00", 4), "10000"},
                        Case{std::string("AB\x00", 3), "41 42 00"}, Case{"", "?"}}) {
    EXPECT_EQ(JournalValueText(c.bytes), QString::fromUtf8(c.text));
  }
}

TEST(JournalRowsTest, TheReportSaysWhatTheRestoreDid) {
  RestoreReport report;
  report.restored = 2;
  report.refused = 1;
  report.movedOn = 1;
  report.unreadable = 3;
  report.failedWrites = 4;
  report.neverRead = 5;
  report.stoppedLocks = {"生命锁定", "气锁定"};
  // The second place has no name, and the report puts a dash there so that its address still reads
  // as an item of its own.
  report.leftAlone = {{"敌人生命锁定", 0x01234560}, {"", 0x00ABCDEF}};
  const QString text = RestoreReportText(report);
  for (const char* part : {"已恢复2条", "生命锁定、气锁定", "1条游戏已改动过", "1条不属于",
                           "3条较早的修改", "4处写入失败", "5处修改前的值未曾读到",
                           "已不在原处，未恢复：敌人生命锁定 01234560、— 00ABCDEF"}) {
    EXPECT_TRUE(text.contains(QString::fromUtf8(part))) << part;
  }
}

TEST(JournalRowsTest, AReportOfManyPlacesAndLocksNamesAFewAndCountsTheRest) {
  RestoreReport report;
  // The addresses count up from 01000000, so the ones found in the text show how many places were
  // named: 01000002 is the third and 01000003 would be the fourth.
  for (uint32_t k = 0; k < 5000; ++k) report.leftAlone.push_back({"敌人生命锁定", 0x01000000 + k});
  for (int k = 0; k < 48; ++k) report.stoppedLocks.push_back("锁定" + std::to_string(k));
  const QString text = RestoreReportText(report);
  EXPECT_LT(text.size(), 200) << text.toStdString();
  EXPECT_TRUE(text.contains(QStringLiteral("等5000处"))) << text.toStdString();
  EXPECT_TRUE(text.contains(QStringLiteral("等48个"))) << text.toStdString();
  EXPECT_TRUE(text.contains(QStringLiteral("敌人生命锁定 01000002"))) << text.toStdString();
  EXPECT_FALSE(text.contains(QStringLiteral("01000003"))) << text.toStdString();
}

TEST(JournalRowsTest, AnEntryLeftAloneSaysSoInItsRow) {
  JournalEntry entry;
  // In little-endian order the two strings are 120 and 300.
  entry.places = {
      {0x01234560, std::string("\x78\x00\x00\x00", 4), std::string("\x2C\x01\x00\x00", 4), {}}};
  // The row must follow leftAlone whichever way restored is set, so both flags are tried in all
  // four combinations.
  for (bool restored : {false, true}) {
    entry.restored = restored;
    entry.leftAlone = true;
    EXPECT_TRUE(JournalRowOf(entry).columns[5].contains(QStringLiteral("已不在原处，未恢复")))
        << restored;
    entry.leftAlone = false;
    EXPECT_FALSE(JournalRowOf(entry).columns[5].contains(QStringLiteral("已不在原处")));
  }
}

}  // namespace
