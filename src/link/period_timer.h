#pragma once

#include <QObject>
#include <QTimer>
#include <functional>

#include "link/tick_snapshot.h"

// A window timer whose period is its state, as every periodic task of the program has it:
// period 0 means stopped, any other period means running at that period. Ticks run on the
// thread that owns the timer (the window thread).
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

  int period() const { return timer_.isActive() ? timer_.interval() : 0; }
  void setPeriod(int milliseconds) {
    if (milliseconds <= 0) {
      timer_.stop();
    } else if (!timer_.isActive() || timer_.interval() != milliseconds) {
      timer_.start(milliseconds);
    }
  }
  void setTick(std::function<void()> tick) { tick_ = std::move(tick); }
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
  QTimer timer_;
  std::function<void()> tick_;
  SnapshotBurst* burst_ = nullptr;
};
