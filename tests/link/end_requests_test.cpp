#include "link/end_requests.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <csignal>

namespace {

// Runs the event loop until `done` or a second has passed.
template <typename Done>
bool ProcessEventsUntil(Done done) {
  QElapsedTimer clock;
  clock.start();
  while (!done() && clock.elapsed() < 1000) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  return done();
}

extern "C" void MarkingHandler(int) {}

// The handler a signal has now.
void (*HandlerOf(int signal))(int) {
  struct sigaction now {};
  sigaction(signal, nullptr, &now);
  return now.sa_handler;
}

TEST(EndRequestWatchTest, EachEndSignalEndsOnTheWindowThreadInsteadOfStoppingTheProcess) {
  for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
    int ends = 0;
    EndRequestWatch watch([&] { ++ends; });
    ASSERT_TRUE(watch.watching());
    // Nothing happens inside the handler: the request waits for the event loop.
    ASSERT_EQ(std::raise(signal), 0);
    EXPECT_EQ(ends, 0);
    EXPECT_TRUE(ProcessEventsUntil([&] { return ends == 1; })) << "signal " << signal;
    // Two requests before the loop runs end once more, not twice.
    std::raise(signal);
    std::raise(signal);
    EXPECT_TRUE(ProcessEventsUntil([&] { return ends == 2; }));
    QCoreApplication::processEvents();
    EXPECT_EQ(ends, 2);
  }
}

TEST(EndRequestWatchTest, TheWatchRestoresThePreviousHandlingAndKeepsAnIgnoredInterrupt) {
  std::signal(SIGTERM, MarkingHandler);
  std::signal(SIGINT, SIG_IGN);
  {
    int ends = 0;
    EndRequestWatch watch([&] { ++ends; });
    EXPECT_NE(HandlerOf(SIGTERM), &MarkingHandler);
    // Started with Ctrl+C ignored (a background job): it stays ignored.
    EXPECT_EQ(HandlerOf(SIGINT), SIG_IGN);
    std::raise(SIGINT);
    QCoreApplication::processEvents();
    EXPECT_EQ(ends, 0);
    // A second watch while one holds the signals watches nothing.
    EndRequestWatch second([] {});
    EXPECT_FALSE(second.watching());
  }
  EXPECT_EQ(HandlerOf(SIGTERM), &MarkingHandler);
  EXPECT_EQ(HandlerOf(SIGINT), SIG_IGN);
  std::signal(SIGTERM, SIG_DFL);
  std::signal(SIGINT, SIG_DFL);
}

}  // namespace
