/*
 * Checks which key events and pauses KeyPresser produces for a mode, how a delay's amount and unit
 * become a duration, and that a wait keeps Qt's events going. The mode tests record keys in place
 * of sending them. Those on waiting use zero-interval timers and queued calls as witnesses, which
 * run when events are processed, so a QCoreApplication must exist. The last test polls a hotkey
 * table by hand so that one run of an action takes place inside another's wait.
 */
#include "link/key_press.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTimer>
#include <string>
#include <vector>

#include "fake_key_source.h"

namespace {

using std::chrono::microseconds;

// Records what PressKey sends and how long it pauses, in order.
class RecordingKeys final : public KeySender {
 public:
  void SendKey(int32_t virtualKey, bool down, std::optional<bool> extended) override {
    log.push_back(std::string(down ? "down " : "up ") + std::to_string(virtualKey) +
                  (extended ? (*extended ? " ext" : " plain") : ""));
  }
  std::vector<std::string> log;
};

TEST(PressKey, Modes) {
  const struct {
    int32_t mode;
    std::vector<std::string> expected;
  } cases[] = {
      {0, {"down 32", "wait 50", "up 32", "wait 50"}},
      {3, {"down 32"}},
      {4, {"up 32"}},
      {5, {"down 32", "wait 5", "up 32", "wait 5"}},
      {1, {"down 32", "wait 1", "up 32", "wait 1"}},
      {-7, {"down 32", "wait -7", "up 32", "wait -7"}},  // Delay of -7 returns at once
  };
  for (const auto& c : cases) {
    RecordingKeys keys;
    // Pauses go into the same log as the keys, so their order against each other is checked too.
    // Modes 1, 5 and -7 are themselves the length of the pause, while 0 gives 50.
    KeyPresser presser(keys, [&](int32_t ms) { keys.log.push_back("wait " + std::to_string(ms)); });
    presser.PressKey(kVkSpace, c.mode);
    EXPECT_EQ(keys.log, c.expected) << "mode " << c.mode;
  }
}

TEST(PressKey, ExtendedFlagIsHandedOnOrLeftToThePlatform) {
  RecordingKeys keys;
  KeyPresser presser(keys, [](int32_t) {});
  presser.PressKey(kVkSpace, kPressDownOnly, true);
  presser.PressKey(kVkSpace, kPressUpOnly, false);
  presser.PressKey(kVkSpace, kPressDownOnly);
  EXPECT_EQ(keys.log, (std::vector<std::string>{"down 32 ext", "up 32 plain", "down 32"}));
}

TEST(PressKey, PausesKeepTheWindowWorking) {
  RecordingKeys keys;
  KeyPresser presser(keys);  // the real pauses
  int ticks = 0;
  QTimer other;
  QObject::connect(&other, &QTimer::timeout, [&] { ++ticks; });
  // Fires whenever the event loop turns; a plain sleep in the pauses would leave `ticks` at 0.
  other.start(0);
  presser.PressKey(kVkSpace, 5);
  EXPECT_EQ(keys.log, (std::vector<std::string>{"down 32", "up 32"}));
  EXPECT_GT(ticks, 0);
}

TEST(Delay, Durations) {
  // The largest amount in hours is about 7.7e18 microseconds and fits in 64 signed bits; in days
  // it is 24 times that, so it is capped and does not wrap.
  const struct {
    int32_t amount, unit;
    microseconds expected;
  } cases[] = {
      {20, kDelayMilliseconds, microseconds(20'000)},
      {20, kDelayMicroseconds, microseconds(20)},
      {2, kDelaySeconds, microseconds(2'000'000)},
      {3, kDelayMinutes, microseconds(180'000'000)},
      {1, kDelayHours, microseconds(3'600'000'000)},
      {2, kDelayDays, microseconds(172'800'000'000)},
      {2147483647, kDelayHours, microseconds(2147483647LL * 3'600'000'000)},
      {2147483647, kDelayDays, microseconds::max()},  // beyond 64 bits: endless
      {7, 9, microseconds(7'000)},                    // an unknown unit counts as milliseconds
      {0, kDelaySeconds, microseconds(0)},
      {-5, kDelaySeconds, microseconds(0)},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(DelayDuration(c.amount, c.unit), c.expected) << c.amount << " unit " << c.unit;
  }
}

TEST(Delay, NothingToWaitReturnsWithoutRunningTheWindow) {
  bool ran = false;
  // The queued call runs once events are processed, so `ran` shows whether a delay entered the
  // loop. Sending the events afterwards proves that the call was really waiting.
  QMetaObject::invokeMethod(
      QCoreApplication::instance(), [&] { ran = true; }, Qt::QueuedConnection);
  Delay(0, kDelaySeconds);
  Delay(-3, kDelayMilliseconds);
  EXPECT_FALSE(ran);
  QCoreApplication::sendPostedEvents();
  EXPECT_TRUE(ran);
}

TEST(Delay, WindowTimersAndPostedWorkRunDuringTheWait) {
  bool posted = false;
  int ticks = 0;
  QTimer timer;
  QObject::connect(&timer, &QTimer::timeout, [&] { ++ticks; });
  timer.start(0);
  QMetaObject::invokeMethod(
      QCoreApplication::instance(), [&] { posted = true; }, Qt::QueuedConnection);
  Delay(30, kDelayMilliseconds);
  EXPECT_TRUE(posted);
  EXPECT_GT(ticks, 0);
  Delay(500, kDelayMicroseconds);  // shorter than a timer can count: still a wait, still returns
}

TEST(Delay, HotkeysGoOnDuringAnActionsWait) {
  // Alt+F1's action waits; Ctrl+F1, pressed meanwhile, runs inside that wait, and Alt+F1
  // pressed again runs a second time while the first run still waits.
  FakeKeySource keys;
  HotkeyTable table{keys};
  std::vector<std::string> log;
  int depth = 0;
  table.RegisterHotkey(
      [&](int32_t) {
        log.push_back("wait start " + std::to_string(depth));
        ++depth;
        // Only the first run sets this up, or the nested run would press the keys again. The timer
        // fires inside the first run's Delay, and F1 is let go before each new press.
        if (depth == 1) {
          QTimer::singleShot(0, [&] {
            keys.Hold({kVkControl});
            table.Poll();
            keys.Hold({kVkControl, kVkF1});
            table.Poll();
            keys.Hold({kVkMenu});
            table.Poll();
            keys.Hold({kVkMenu, kVkF1});
            table.Poll();
          });
        }
        if (depth == 1) {
          // However slow the machine, the first run waits until the second one is over.
          for (int i = 0; i < 400 && log.size() < 4; ++i) Delay(5, kDelayMilliseconds);
        } else {
          Delay(1, kDelayMilliseconds);
        }
        // Lowered before it is logged, so a run's start and end carry the same number.
        --depth;
        log.push_back("wait end " + std::to_string(depth));
      },
      kVkF1, kModAlt);
  table.RegisterHotkey([&](int32_t) { log.push_back("ctrl " + std::to_string(depth)); }, kVkF1,
                       kModCtrl);
  keys.Hold({kVkMenu, kVkF1});
  table.Poll();
  QCoreApplication::sendPostedEvents();
  EXPECT_EQ(log, (std::vector<std::string>{"wait start 0", "ctrl 1", "wait start 1", "wait end 1",
                                           "wait end 0"}));
}

}  // namespace
