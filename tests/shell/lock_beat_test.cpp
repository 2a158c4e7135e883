#include "shell/lock_beat.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QWidget>
#include <string>

#include "recording_prompt_sounds.h"
#include "shell/lock_switch.h"

namespace {

// Three locks on one beat; every period is logged as "(" then the locks' work then ")".
class LockBeatTest : public testing::Test {
 protected:
  void SetUp() override {
    beat.setPeriodActions([this] { log += "("; }, [this] { log += ")"; });
    for (int i = 0; i < 3; ++i) {
      boxes[i] = new QCheckBox(QString::number(i), &page);
      locks[i] = new LockSwitch(boxes[i], sounds);
      beat.join(*locks[i], [this, i] { log += std::to_string(i); });
    }
  }

  QWidget page;
  RecordingPromptSounds sounds;
  LockBeat beat;
  QCheckBox* boxes[3] = {};
  LockSwitch* locks[3] = {};
  std::string log;
};

TEST_F(LockBeatTest, APeriodRunsTheLocksThatAreOnInJoiningOrder) {
  beat.fire();
  EXPECT_EQ(log, "");  // nothing on: no period is opened at all
  boxes[2]->click();
  locks[0]->toggle();  // as a hotkey does
  beat.fire();
  EXPECT_EQ(log, "(02)");
  EXPECT_EQ(locks[0]->period(), 500);
  EXPECT_TRUE(boxes[0]->isChecked());
}

TEST_F(LockBeatTest, TheBeatRunsWhileAnyLockIsOnAndStopsWithTheLast) {
  boxes[1]->click();
  EXPECT_EQ(beat.period(), 0);  // followed once the click has been handled
  QCoreApplication::processEvents();
  EXPECT_EQ(beat.period(), 500);
  const QDeadlineTimer deadline(5000);
  while (log.find("1)") == std::string::npos && !deadline.hasExpired()) {
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 100);
  }
  EXPECT_EQ(log.substr(0, 3), "(1)");
  boxes[1]->click();
  QCoreApplication::processEvents();
  EXPECT_EQ(beat.period(), 0);
  EXPECT_EQ(locks[1]->period(), 0);
}

}  // namespace
