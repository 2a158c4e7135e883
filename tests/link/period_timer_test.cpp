#include "link/period_timer.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>

namespace {

TEST(PeriodTimer, APeriodWithoutATickIsStateAloneAndWakesNothing) {
  PeriodTimer timer;
  timer.setPeriod(500);
  EXPECT_EQ(timer.period(), 500);
  EXPECT_FALSE(timer.wakes());

  int ticks = 0;
  timer.setTick([&] { ++ticks; });
  EXPECT_EQ(timer.period(), 500);
  EXPECT_TRUE(timer.wakes());

  // The work moves elsewhere (a lock joining a beat): the period stays, the waking stops.
  timer.setTick({});
  EXPECT_EQ(timer.period(), 500);
  EXPECT_FALSE(timer.wakes());
  timer.setPeriod(0);
  timer.setTick([&] { ++ticks; });
  EXPECT_EQ(timer.period(), 0);
  EXPECT_FALSE(timer.wakes());
}

TEST(PeriodTimer, ATimerWithPeriodAndTickTicks) {
  PeriodTimer timer;
  int ticks = 0;
  timer.setTick([&] { ++ticks; });
  timer.setPeriod(1);
  // At most five seconds, a limit for a broken machine, not a measure.
  const QDeadlineTimer deadline(5000);
  while (ticks < 2 && !deadline.hasExpired()) {
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
  }
  EXPECT_GE(ticks, 2);
  timer.setPeriod(-3);  // any period below 1 stops it
  EXPECT_EQ(timer.period(), 0);
  EXPECT_FALSE(timer.wakes());
}

}  // namespace
