#include "shell/lock_switch.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>
#include <QVBoxLayout>
#include <QWidget>
#include <memory>

#include "recording_prompt_sounds.h"

namespace {

using Sound = RecordingPromptSounds::Sound;

// Runs the window thread's events until `done` holds; false if it never does.
template <typename Done>
bool RunEventsUntil(Done done) {
  const QDeadlineTimer deadline(10000);
  while (!done() && !deadline.hasExpired()) {
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 100);
  }
  return done();
}

// A page with two lock check boxes, shown on the offscreen platform.
class LockSwitchTest : public testing::Test {
 protected:
  void SetUp() override {
    auto* layout = new QVBoxLayout(&page_);
    firstBox_ = new QCheckBox(QStringLiteral("自动锁怪"), &page_);
    secondBox_ = new QCheckBox(QStringLiteral("自动清怪"), &page_);
    layout->addWidget(firstBox_);
    layout->addWidget(secondBox_);
    page_.show();
  }

  LockSwitch* Make(QCheckBox* box, LockSwitch::Mark mark = LockSwitch::Mark::FollowsPeriod) {
    return new LockSwitch(box, sounds_, mark);  // owned by its check box
  }
  // A user's click: flips the mark and emits clicked; nothing at all on a disabled box.
  static void Click(QCheckBox* box) { box->click(); }

  QWidget page_;
  QCheckBox* firstBox_ = nullptr;
  QCheckBox* secondBox_ = nullptr;
  RecordingPromptSounds sounds_;
};

TEST_F(LockSwitchTest, TwoClicksTurnItOnThenOffWithTheOnThenTheOffSound) {
  LockSwitch* lock = Make(firstBox_);
  Click(firstBox_);
  EXPECT_EQ(lock->period(), LockSwitch::kLockPeriodMs);
  EXPECT_TRUE(firstBox_->isChecked());
  Click(firstBox_);
  EXPECT_EQ(lock->period(), 0);
  EXPECT_FALSE(firstBox_->isChecked());
  EXPECT_EQ(sounds_.played(), (std::vector<Sound>{Sound::On, Sound::Off}));
}

TEST_F(LockSwitchTest, AHotkeyToggleTicksTheBoxAndStartsTheTimer) {
  LockSwitch* lock = Make(firstBox_);
  lock->toggle();
  EXPECT_TRUE(firstBox_->isChecked());
  EXPECT_EQ(lock->period(), 500);
  EXPECT_EQ(sounds_.played(), std::vector<Sound>{Sound::On});
  lock->toggle();
  EXPECT_FALSE(firstBox_->isChecked());
  EXPECT_EQ(lock->period(), 0);
}

TEST_F(LockSwitchTest, TheCheckMarkFollowsThePeriodNotWhatTheBoxShowedBefore) {
  LockSwitch* lock = Make(firstBox_);
  firstBox_->setChecked(true);  // shown ticked while the lock is off
  Click(firstBox_);             // the click unticks it, the toggle switches on
  EXPECT_EQ(lock->period(), 500);
  EXPECT_TRUE(firstBox_->isChecked());
}

TEST_F(LockSwitchTest, WhileOnItsTickActionRunsOnTheWindowThread) {
  LockSwitch* lock = Make(firstBox_);
  int ticks = 0;
  bool onWindowThread = true;
  lock->setTick([&] {
    ++ticks;
    onWindowThread = onWindowThread && QThread::currentThread() == page_.thread();
  });
  lock->toggle();
  EXPECT_TRUE(RunEventsUntil([&] { return ticks >= 2; }));
  EXPECT_TRUE(onWindowThread);
}

TEST_F(LockSwitchTest, PairedLocksExcludeEachOtherBothWays) {
  LockSwitch* first = Make(firstBox_);
  LockSwitch* second = Make(secondBox_);
  LockSwitch::Pair(*first, *second);
  const struct {
    LockSwitch* running;
    LockSwitch* partner;
  } cases[] = {{second, first}, {first, second}};
  for (const auto& c : cases) {
    sounds_.Clear();
    Click(c.running->checkBox());
    ASSERT_TRUE(c.running->isOn());
    EXPECT_FALSE(c.partner->checkBox()->isEnabled());

    // Neither a click on the disabled partner nor its hotkey toggle does anything.
    Click(c.partner->checkBox());
    c.partner->toggle();
    EXPECT_FALSE(c.partner->isOn());
    EXPECT_FALSE(c.partner->checkBox()->isChecked());
    EXPECT_EQ(sounds_.played(), std::vector<Sound>{Sound::On});

    c.running->toggle();
    EXPECT_TRUE(c.partner->checkBox()->isEnabled());
    Click(c.partner->checkBox());
    EXPECT_TRUE(c.partner->isOn());
    EXPECT_FALSE(c.running->checkBox()->isEnabled());
    c.partner->toggle();
    EXPECT_TRUE(c.running->checkBox()->isEnabled());
  }
}

TEST_F(LockSwitchTest, TheDialogueCursorLockLeavesItsCheckMarkToTheClick) {
  LockSwitch* lock = Make(firstBox_, LockSwitch::Mark::FollowsClick);
  Click(firstBox_);
  EXPECT_EQ(lock->period(), 500);
  EXPECT_TRUE(firstBox_->isChecked());
  lock->toggle();  // not through the box: the mark stays as the last click left it
  EXPECT_EQ(lock->period(), 0);
  EXPECT_TRUE(firstBox_->isChecked());
  Click(firstBox_);
  EXPECT_EQ(lock->period(), 500);
  EXPECT_FALSE(firstBox_->isChecked());
  EXPECT_EQ(sounds_.played(), (std::vector<Sound>{Sound::On, Sound::Off, Sound::On}));
}

TEST_F(LockSwitchTest, ARestoreThatStopsALockLeavesEveryBoxShowingItOff) {
  for (LockSwitch::Mark mark : {LockSwitch::Mark::FollowsPeriod, LockSwitch::Mark::FollowsClick}) {
    QCheckBox box(QStringLiteral("对话框光标"), &page_);
    LockSwitch* lock = Make(&box, mark);
    Click(&box);
    ASSERT_TRUE(lock->isOn());
    EXPECT_EQ(LockSwitch::SwitchOffForRestore(lock->key()), "对话框光标");
    EXPECT_FALSE(lock->isOn());
    EXPECT_FALSE(box.isChecked());
    // The next click switches it on again under a ticked box.
    Click(&box);
    EXPECT_TRUE(lock->isOn());
    EXPECT_TRUE(box.isChecked());
  }
}

}  // namespace
