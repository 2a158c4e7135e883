/*
 * Checks that a journaled write is named after the control, page and kind that caused it, and that
 * a restore undoes the write and switches its lock off. The fixture wires a box, a lock and a
 * button to ProcessMemory, which reports to the journal and writes into the fake game. Tests drive
 * a widget or a beat, then compare the journal's entry with the fake's memory. The name lookups
 * are also tested on bare widgets, without a journal.
 */
#include "shell/write_origins.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QVBoxLayout>

#include <memory>

#include "fake_game_memory.h"
#include "link/process_memory.h"
#include "link/write_journal.h"
#include "recording_prompt_sounds.h"
#include "shell/control_names.h"
#include "shell/lock_beat.h"
#include "shell/lock_switch.h"
#include "shell/value_box.h"

namespace {

constexpr int32_t kGame = 4242;
constexpr uint32_t kBase = 0x00C04000;

// A page "人物属性" with a group holding a named box, a lock and a button, each writing into
// the fake game through a journaled ProcessMemory.
class WriteOriginsTest : public testing::Test {
 protected:
  // The page is the second tab while the first added one stays current, so the expected page name
  // has to come from the tab that holds the widget.
  WriteOriginsTest() {
    fake.Map(kBase, 0x100);
    auto* page = new QWidget;
    tabs.addTab(new QWidget, QStringLiteral("其他"));
    tabs.addTab(page, QStringLiteral("人物属性"));
    auto* group = new QGroupBox(QStringLiteral("人物"), page);
    auto* layout = new QVBoxLayout(group);
    box = new ValueBox(group);
    layout->addWidget(LabelFor(QStringLiteral("精"), box));
    layout->addWidget(box);
    box->setWriteAction(
        [this](const QString& text) { memory.WriteInt32(kGame, kBase, text.toInt()); });
    lockBox = new QCheckBox(QStringLiteral("生命锁定"), group);
    lock = new LockSwitch(lockBox, sounds);
    button = new QPushButton(QStringLiteral("全部＝最大"), group);
    QObject::connect(button, &QPushButton::clicked, [this] {
      memory.WriteInt32(kGame, kBase + 16, 1);
      memory.WriteInt32(kGame, kBase + 20, 2);
    });
    layout->addWidget(lockBox);
    layout->addWidget(button);
    journal.Attach(kGame);
    // The restore test depends on this hook: RestoreAll reaches the lock through it.
    journal.stopLock = &LockSwitch::SwitchOffForRestore;
  }

  // The order matters: journal and memory refer to members above them, and tabs is destroyed
  // before them, so the widgets' write actions never outlive what they capture.
  FakeGameMemory fake;
  WriteJournal journal{fake};
  ProcessMemory memory{fake, &journal};
  RecordingPromptSounds sounds;
  QTabWidget tabs;
  ValueBox* box = nullptr;
  QCheckBox* lockBox = nullptr;
  LockSwitch* lock = nullptr;
  QPushButton* button = nullptr;
};

TEST_F(WriteOriginsTest, ATypedBoxWriteIsNamedByTheBoxAndItsPage) {
  fake.Poke32(kBase, 7);
  QTest::keyClicks(box, QStringLiteral("99"));
  ASSERT_EQ(journal.entries().size(), 1u);
  const JournalEntry& entry = journal.entries()[0];
  EXPECT_EQ(entry.origin(), (WriteOrigin{OriginKind::Control, "人物属性", "精", 0}));
  // Each key writes at once, first 9 and then 99, and both writes to one address share an entry.
  EXPECT_EQ(entry.count, 2u);
  EXPECT_EQ(fake.Peek32(kBase), 99);
}

TEST_F(WriteOriginsTest, ALocksTicksAreNamedByTheLockAndARestoreSwitchesItOff) {
  lock->toggle();
  ASSERT_TRUE(lock->isOn());
  // 40 is the value from before the first beat, which the restore must bring back in place of 500.
  fake.Poke32(kBase + 8, 40);
  // Two periods of the beat the lock has joined, as its timer would run them.
  LockBeat beat;
  beat.join(*lock, [this] { memory.WriteInt32(kGame, kBase + 8, 500); });
  beat.fire();
  beat.fire();
  ASSERT_EQ(journal.entries().size(), 1u);
  const JournalEntry& entry = journal.entries()[0];
  EXPECT_EQ(entry.origin().kind, OriginKind::Lock);
  EXPECT_EQ(entry.origin().control, "生命锁定");
  EXPECT_EQ(entry.origin().page, "人物属性");
  EXPECT_EQ(entry.origin().lockKey, lock->key());
  EXPECT_EQ(entry.count, 2u);

  const RestoreReport report = journal.RestoreAll();
  EXPECT_EQ(report.stoppedLocks, std::vector<std::string>{"生命锁定"});
  EXPECT_FALSE(lock->isOn());
  EXPECT_FALSE(lockBox->isChecked());
  EXPECT_EQ(fake.Peek32(kBase + 8), 40);
}

TEST_F(WriteOriginsTest, AClickedButtonsWritesAreOneEntryNamedByTheButton) {
  InputOrigins origins;
  // A filter on the application sees the click before the button does, so the origin is known when
  // the clicked handler writes.
  qApp->installEventFilter(&origins);
  QTest::mouseClick(button, Qt::LeftButton);
  qApp->removeEventFilter(&origins);
  // Clears the remembered click so it cannot name writes in a later test.
  OriginScope::ClearLatestInput();
  ASSERT_EQ(journal.entries().size(), 1u);
  EXPECT_EQ(journal.entries()[0].origin(),
            (WriteOrigin{OriginKind::Control, "人物属性", "全部＝最大", 0}));
  // One click writes at kBase + 16 and kBase + 20: two places, one entry.
  EXPECT_EQ(journal.entries()[0].places.size(), 2u);
}

TEST(WriteOriginNamesTest, AControlWithoutANameTakesItsNearestNamedParent) {
  QTabWidget tabs;
  auto* page = new QWidget;
  tabs.addTab(page, QStringLiteral("物品"));
  auto* named = new QWidget(page);
  named->setAccessibleName(QStringLiteral("数量表"));
  auto* inner = new QWidget(named);
  EXPECT_EQ(ControlNameOf(inner), QStringLiteral("数量表"));
  EXPECT_EQ(PageOf(inner), QStringLiteral("物品"));
  // A group's title is not a control's name, and a widget on no page has no page.
  QGroupBox group(QStringLiteral("人物"));
  auto* unnamed = new QWidget(&group);
  EXPECT_EQ(ControlNameOf(unnamed), QString());
  EXPECT_EQ(PageOf(unnamed), QString());
}

}  // namespace
