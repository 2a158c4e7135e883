#include "link/hotkeys.h"

#include <QCoreApplication>
#include <cstdlib>

namespace {

bool Down(int16_t state) { return (state & 0x8000) != 0; }

}  // namespace

HotkeyTable::HotkeyTable(KeyStateSource& keys, QObject* parent) : QObject(parent), keys_(keys) {}

int32_t HotkeyTable::RegisterHotkey(Handler handler, int32_t key, int32_t modifiers,
                                    int32_t secondKey, int pollPeriod) {
  if ((std::abs(key) & 0xFF) == 0) return 0;
  for (size_t i = 0; i < records_.size(); ++i) {
    Record& record = records_[i];
    if (record.key == key && record.modifiers == modifiers && record.secondKey == secondKey) {
      record.handler = std::move(handler);
      if (record.id == 0) record.id = kFirstId + static_cast<int32_t>(i) + 1;
      return record.id;
    }
  }
  const int32_t id = kFirstId + static_cast<int32_t>(records_.size()) + 1;
  records_.push_back(Record{id, std::move(handler), key, modifiers, secondKey, false});
  if (id == kFirstId + 1) {
    poll_ = std::make_unique<PeriodTimer>(this);
    poll_->setTick([this] { Poll(); });
    poll_->setPeriod(pollPeriod > 0 ? pollPeriod : kDefaultPollMs);
  }
  return id;
}

int HotkeyTable::UnregisterHotkey(int32_t id) {
  if (id == 0) {
    for (Record& record : records_) record.id = 0;
    return 1;
  }
  for (Record& record : records_) {
    if (record.id == id) {
      record.id = 0;
      return 1;
    }
  }
  return 0;
}

void HotkeyTable::Poll() {
  bool anyEnabled = false;
  for (const Record& record : records_) anyEnabled = anyEnabled || record.id != 0;
  // Nothing to match: leave the keyboard (and the X server behind it) alone.
  if (!anyEnabled) return;
  keys_.Sample(states_);
  const auto state = [this](int key) { return states_[static_cast<size_t>(key & 0xFF)]; };
  int32_t modifiersDown = 0;
  if (Down(state(kVkMenu))) modifiersDown += kModAlt;
  if (Down(state(kVkControl))) modifiersDown += kModCtrl;
  if (Down(state(kVkShift))) modifiersDown += kModShift;
  if (Down(state(kVkLeftWin))) modifiersDown += kModWin;

  for (Record& record : records_) {
    if (record.id == 0) continue;
    const int16_t s = state(std::abs(record.key));
    // A non-negative key fires while down; a non-positive one on a press already released.
    const bool active = s != 0 && ((Down(s) && record.key >= 0) || (s > 0 && record.key <= 0));
    if (!active) {
      record.pressed = false;
      continue;
    }
    if (record.pressed) continue;  // no repeat while held
    // Used up for this press, whether it fires or the modifiers were wrong.
    record.pressed = true;
    if (modifiersDown != record.modifiers) continue;
    if (record.secondKey != 0 && !Down(state(record.secondKey))) continue;
    Handler handler = record.handler;
    const int32_t id = record.id;
    if (handler) {
      QMetaObject::invokeMethod(
          QCoreApplication::instance(), [handler, id] { handler(id); }, Qt::QueuedConnection);
    }
  }
}
