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

namespace {

constexpr int32_t kGame = 4242;
constexpr uint32_t kBase = 0x00C04000;

// Three changes: "精" typed (120 -> 999), a lock tick on another place, "＝255" on "精" again.
class JournalGroupTest : public testing::Test {
 protected:
  JournalGroupTest() {
    fake.Map(kBase, 0x100);
    fake.Poke32(kBase, 120);
    fake.Poke32(kBase + 8, 40);
    journal.Attach(kGame);
    {
      OriginScope scope({OriginKind::Control, "人物属性", "精", 0});
      memory.WriteInt32(kGame, kBase, 999);
    }
    {
      OriginScope scope({OriginKind::Lock, "战斗数据", "生命锁定", 5});
      memory.WriteInt32(kGame, kBase + 8, 500);
    }
    {
      OriginScope scope({OriginKind::Control, "人物属性", "＝255", 0});
      memory.WriteInt32(kGame, kBase, 255);
    }
    group.refresh();
  }

  QString Cell(int row, int column) const { return group.table()->item(row, column)->text(); }

  FakeGameMemory fake;
  WriteJournal journal{fake};
  ProcessMemory memory{fake, &journal};
  JournalGroup group{journal};
};

TEST_F(JournalGroupTest, TheTableShowsTheNewestChangeFirstAndTheFilterNarrowsIt) {
  ASSERT_EQ(group.table()->rowCount(), 3);
  EXPECT_EQ(Cell(0, 2), QStringLiteral("＝255"));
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
  EXPECT_EQ(group.table()->rowCount(), 4);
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
  EXPECT_TRUE(Cell(1, 5).contains(QStringLiteral("已恢复")));
}

TEST_F(JournalGroupTest, RestoringAllPutsBackTheOriginalBytes) {
  group.button(QStringLiteral("全部恢复"))->click();
  EXPECT_EQ(fake.Peek32(kBase), 120);
  EXPECT_EQ(fake.Peek32(kBase + 8), 40);
  EXPECT_TRUE(group.statusLine()->text().startsWith(QStringLiteral("已恢复3条")));
}

TEST_F(JournalGroupTest, ExportWritesEveryEntryAsUtf8Csv) {
  QTemporaryDir folder;
  const QString path = folder.filePath(QStringLiteral("记录.csv"));
  group.chooseExportFile = [&] { return path; };
  group.button(QStringLiteral("导出…"))->click();
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray csv = file.readAll();
  EXPECT_TRUE(csv.startsWith("\xEF\xBB\xBF"));
  const QStringList lines =
      QString::fromUtf8(csv.mid(3)).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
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
  report.stoppedLocks = {"生命锁定", "气锁定"};
  const QString text = RestoreReportText(report);
  for (const char* part :
       {"已恢复2条", "生命锁定、气锁定", "1条游戏已改动过", "1条不属于", "3条较早的修改"}) {
    EXPECT_TRUE(text.contains(QString::fromUtf8(part))) << part;
  }
}

}  // namespace
