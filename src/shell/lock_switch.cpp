#include "shell/lock_switch.h"

#include <QCheckBox>
#include <map>
#include <string>

#include "link/prompt_sounds.h"
#include "shell/write_origins.h"

namespace {

std::map<uint64_t, LockSwitch*>& Locks() {
  static std::map<uint64_t, LockSwitch*> locks;
  return locks;
}

uint64_t NextLockKey() {
  static uint64_t next = 1;
  return next++;
}

}  // namespace

LockSwitch::LockSwitch(QCheckBox* box, PromptSounds& sounds, Mark mark)
    : QObject(box), box_(box), sounds_(sounds), mark_(mark), key_(NextLockKey()) {
  Locks()[key_] = this;
  // A click has flipped the check mark already; toggle() sets it again from the period.
  connect(box_, &QCheckBox::clicked, this, &LockSwitch::toggle);
}

void LockSwitch::toggle() {
  if (partner_ != nullptr && partner_->isOn()) return;
  const bool switchingOn = period() == 0;
  timer_.setPeriod(switchingOn ? kLockPeriodMs : 0);
  if (mark_ == Mark::FollowsPeriod) box_->setChecked(switchingOn);
  if (partner_ != nullptr) partner_->box_->setEnabled(!switchingOn);
  if (switchingOn) {
    sounds_.PlayOn();
  } else {
    sounds_.PlayOff();
  }
}

void LockSwitch::Pair(LockSwitch& first, LockSwitch& second) {
  first.partner_ = &second;
  second.partner_ = &first;
}

LockSwitch::~LockSwitch() {
  Locks().erase(key_);
}

void LockSwitch::setTick(std::function<void()> tick) {
  if (!tick) {
    timer_.setTick({});
    return;
  }
  timer_.setTick([this, tick = std::move(tick)] {
    OriginScope scope(origin());
    tick();
  });
}

WriteOrigin LockSwitch::origin() const {
  WriteOrigin origin = ControlOrigin(box_);
  origin.kind = OriginKind::Lock;
  origin.lockKey = key_;
  return origin;
}

LockSwitch* LockSwitch::WithKey(uint64_t key) {
  const auto it = Locks().find(key);
  return it == Locks().end() ? nullptr : it->second;
}

std::string LockSwitch::SwitchOffForRestore(uint64_t key) {
  LockSwitch* lock = WithKey(key);
  if (lock == nullptr || !lock->isOn()) return {};
  lock->toggle();
  if (lock->isOn()) return {};
  // No click brought this about, so a box whose mark follows the click would stay ticked over
  // a stopped lock, and its next click would switch the lock on under an unticked box.
  lock->box_->setChecked(false);
  return ControlNameOf(lock->box_).toStdString();
}
