#include "shell/lock_beat.h"

#include <QCheckBox>
#include <QTimer>

#include "link/write_origin.h"
#include "shell/lock_switch.h"

LockBeat::LockBeat(QObject* parent) : QObject(parent), timer_(this) {
  timer_.setTick([this] { fire(); });
}

void LockBeat::setPeriodActions(std::function<void()> open, std::function<void()> close) {
  open_ = std::move(open);
  close_ = std::move(close);
}

void LockBeat::join(LockSwitch& lock, std::function<void()> work) {
  lock.setTick({});
  members_.push_back({&lock, std::move(work)});
  // A click changes the check mark before the toggle runs, a hotkey only through the toggle: the
  // beat looks at the periods once the event has been handled, when both paths agree.
  connect(lock.checkBox(), &QAbstractButton::toggled, this, [this] {
    if (followPending_) return;
    followPending_ = true;
    QTimer::singleShot(0, this, [this] {
      followPending_ = false;
      followLocks();
    });
  });
}

void LockBeat::followLocks() {
  bool anyOn = false;
  for (const Member& member : members_) anyOn = anyOn || (member.lock && member.lock->isOn());
  timer_.setPeriod(anyOn ? LockSwitch::kLockPeriodMs : 0);
}

void LockBeat::fire() {
  bool opened = false;
  for (const Member& member : members_) {
    if (!member.lock || !member.lock->isOn() || !member.work) continue;
    if (!opened && open_) open_();
    opened = true;
    OriginScope scope(member.lock->origin());
    member.work();
  }
  if (opened && close_) close_();
}
