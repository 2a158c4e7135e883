#pragma once

#include <QObject>
#include <QPointer>
#include <functional>
#include <vector>

#include "link/period_timer.h"

class LockSwitch;

// Locks that tick together. Each joined lock keeps its own state as every lock does (its timer's
// period, 0 or 500 ms, mirrored by its check mark, switched by its toggle), but its work runs on
// the beat: one 500 ms timer that runs while any joined lock is on and, on each tick, opens a
// period, runs the work of every joined lock that is on in the order they joined, and closes the
// period. What the locks of one period share (a block read of the records they all touch) lives
// from the opening to the closing.
class LockBeat : public QObject {
 public:
  explicit LockBeat(QObject* parent = nullptr);

  void setPeriodActions(std::function<void()> open, std::function<void()> close);
  // The lock's work for each period in which it is on. The lock's own timer is given no work.
  void join(LockSwitch& lock, std::function<void()> work);

  int period() const { return timer_.period(); }
  // Runs one period now, as the timer would.
  void fire();

 private:
  struct Member {
    QPointer<LockSwitch> lock;
    std::function<void()> work;
  };
  // Starts or stops the beat after a toggle, once the toggle has run to its end.
  void followLocks();

  PeriodTimer timer_;
  std::function<void()> open_;
  std::function<void()> close_;
  std::vector<Member> members_;
  bool followPending_ = false;
};
