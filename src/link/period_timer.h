#pragma once

#include <QObject>
#include <QTimer>
#include <functional>

#include "link/tick_snapshot.h"

// A window timer whose period is its state, as every periodic task of the program has it:
// period 0 means stopped, any other period means running at that period. Ticks run on the
// thread that owns the timer (the window thread). Only a timer with a tick wakes the event
// loop: without one its period is state alone, as for a lock whose work runs on a shared beat
// (LockBeat), where thirty-odd idle timers would wake the program sixty times a second.
class PeriodTimer : public QObject {
 public:
  explicit PeriodTimer(QObject* parent = nullptr) : QObject(parent) {
    timer_.setTimerType(Qt::PreciseTimer);
    connect(&timer_, &QTimer::timeout, this, [this] {
      if (!tick_) return;
      if (burst_) burst_->Open();
      tick_();
    });
  }

  int period() const { return period_; }
  void setPeriod(int milliseconds) {
    period_ = milliseconds > 0 ? milliseconds : 0;
    followPeriod();
  }
  void setTick(std::function<void()> tick) {
    tick_ = std::move(tick);
    followPeriod();
  }
  // Whether the timer wakes the event loop (it has a period and a tick).
  bool wakes() const { return timer_.isActive(); }
  // Each tick reads the game through the burst's snapshot (the refreshes: many scattered
  // reads, no writes).
  void readThroughSnapshot(SnapshotBurst* burst) { burst_ = burst; }
  // Runs one tick now, as the timer would, with a snapshot of its own.
  void fire() {
    if (!tick_) return;
    TickSnapshot snapshot(burst_ ? &burst_->memory() : nullptr);
    tick_();
  }

 private:
  void followPeriod() {
    if (period_ == 0 || !tick_) {
      timer_.stop();
    } else if (!timer_.isActive() || timer_.interval() != period_) {
      timer_.start(period_);
    }
  }

  QTimer timer_;
  int period_ = 0;
  std::function<void()> tick_;
  SnapshotBurst* burst_ = nullptr;
};
