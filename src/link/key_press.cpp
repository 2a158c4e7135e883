#include "link/key_press.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QThread>
#include <QTimer>
#include <algorithm>

std::chrono::microseconds DelayDuration(int32_t amount, int32_t unit) {
  using std::chrono::microseconds;
  if (amount <= 0) return microseconds(0);
  int64_t perAmount = 1000;  // microseconds
  switch (unit) {
    case kDelayMicroseconds:
      perAmount = 1;
      break;
    case kDelaySeconds:
      perAmount = 1'000'000;
      break;
    case kDelayMinutes:
      perAmount = 60'000'000;
      break;
    case kDelayHours:
      perAmount = 3'600'000'000;
      break;
    case kDelayDays:
      perAmount = 86'400'000'000;
      break;
    default:
      break;
  }
  // 2^31 days do not fit in 64 bits of microseconds; such a wait is as good as endless.
  if (amount > microseconds::max().count() / perAmount) return microseconds::max();
  return microseconds(static_cast<int64_t>(amount) * perAmount);
}

void Delay(int32_t amount, int32_t unit) {
  const std::chrono::microseconds duration = DelayDuration(amount, unit);
  if (duration.count() <= 0) return;
  // Timers count whole milliseconds; a shorter wait still waits one.
  const int64_t milliseconds = duration.count() / 1000 + (duration.count() % 1000 != 0);
  if (QCoreApplication::instance() == nullptr) {
    QThread::msleep(static_cast<unsigned long>(milliseconds));
    return;
  }
  const QDeadlineTimer deadline(milliseconds, Qt::PreciseTimer);
  QEventLoop loop;
  QTimer timer;
  timer.setSingleShot(true);
  timer.setTimerType(Qt::PreciseTimer);
  QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
  // A timer runs at most about 24 days at once; longer waits go in steps. The loop also ends
  // when the application quits (the timer is then still running), and so does the wait.
  constexpr int64_t kLongestStepMs = 24LL * 24 * 3600 * 1000;
  while (!deadline.hasExpired()) {
    timer.start(static_cast<int>(std::min<int64_t>(deadline.remainingTime(), kLongestStepMs)));
    loop.exec();
    if (timer.isActive()) break;
  }
}

KeyPresser::KeyPresser(KeySender& keys, Wait wait) : keys_(keys), wait_(std::move(wait)) {
  if (!wait_) wait_ = [](int32_t milliseconds) { Delay(milliseconds, kDelayMilliseconds); };
}

void KeyPresser::PressKey(int32_t virtualKey, int32_t mode, std::optional<bool> extended) const {
  if (mode == 0) mode = kDefaultPressMs;
  if (mode == kPressDownOnly) {
    keys_.SendKey(virtualKey, true, extended);
  } else if (mode == kPressUpOnly) {
    keys_.SendKey(virtualKey, false, extended);
  } else {
    keys_.SendKey(virtualKey, true, extended);
    wait_(mode);
    keys_.SendKey(virtualKey, false, extended);
    wait_(mode);
  }
}
