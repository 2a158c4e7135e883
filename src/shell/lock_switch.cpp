#include "shell/lock_switch.h"

#include <QCheckBox>

#include "link/prompt_sounds.h"

LockSwitch::LockSwitch(QCheckBox* box, PromptSounds& sounds, Mark mark)
    : QObject(box), box_(box), sounds_(sounds), mark_(mark) {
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
