#include "link/hotkeys.h"

namespace {

bool Down(int16_t state) {
  return (state & kKeyDown) != 0;
}
bool PressedSince(int16_t state) {
  return (state & kKeyPressedSince) != 0;
}

// The key a code stands for: the low byte of its magnitude. A negative code is the same key
// triggered on a press already released.
size_t KeyIndex(int32_t code) {
  const int64_t magnitude = code < 0 ? -static_cast<int64_t>(code) : code;
  return static_cast<size_t>(magnitude & 0xFF);
}

// Whether the record's key counts as pressed in this sample. A non-negative code fires while
// its key is down, and also on a press that went down and up again between two samples (the
// source saw it, so it is a press like any other). A non-positive code fires on a press that
// is already over.
bool TriggerActive(int32_t key, int16_t state) {
  if (key >= 0 && (Down(state) || PressedSince(state))) return true;
  return key <= 0 && !Down(state) && PressedSince(state);
}

}  // namespace

HotkeyTable::HotkeyTable(KeyStateSource& keys, QObject* parent) : QObject(parent), keys_(keys) {
  keys_.SetChangeAnnouncement([this] {
    // Only a table that has taken in the keyboard waits for news of it.
    if (!poll_) return;
    poll_->setPeriod(pollPeriod_);
    Poll();
  });
}

HotkeyTable::~HotkeyTable() {
  keys_.SetChangeAnnouncement({});
}

void HotkeyTable::pollSoon() {
  waitingForKeys_ = false;
  if (poll_) poll_->setPeriod(pollPeriod_);
}

int32_t HotkeyTable::RegisterHotkey(Handler handler, int32_t key, int32_t modifiers,
                                    int32_t secondKey, int pollPeriod) {
  if (KeyIndex(key) == 0) return 0;
  for (size_t i = 0; i < records_.size(); ++i) {
    Record& record = records_[i];
    if (record.key == key && record.modifiers == modifiers && record.secondKey == secondKey) {
      record.handler = std::move(handler);
      if (record.id == 0) {
        record.id = kFirstId + static_cast<int32_t>(i) + 1;
        pollSoon();
      }
      return record.id;
    }
  }
  const int32_t id = kFirstId + static_cast<int32_t>(records_.size()) + 1;
  records_.push_back(Record{id, std::move(handler), key, modifiers, secondKey, false});
  if (id == kFirstId + 1) {
    pollPeriod_ = pollPeriod > 0 ? pollPeriod : kDefaultPollMs;
    poll_ = std::make_unique<PeriodTimer>(this);
    poll_->setTick([this] { Poll(); });
  }
  pollSoon();
  return id;
}

int HotkeyTable::UnregisterHotkey(int32_t id) {
  if (id == 0) {
    for (Record& record : records_) record.id = 0;
    pollSoon();
    return 1;
  }
  for (Record& record : records_) {
    if (record.id == id) {
      record.id = 0;
      pollSoon();
      return 1;
    }
  }
  return 0;
}

void HotkeyTable::Poll() {
  bool anyEnabled = false;
  for (const Record& record : records_) anyEnabled = anyEnabled || record.id != 0;
  if (!anyEnabled) {
    // Nothing to match: leave the keyboard (and the X server behind it) alone from now on.
    if (sampling_) keys_.Pause();
    sampling_ = false;
    waitingForKeys_ = false;
    if (poll_) poll_->setPeriod(0);
    return;
  }
  keys_.Sample(states_);
  if (!sampling_) {
    // Presses made while nobody listened are old news: only what is down now counts.
    for (int16_t& state : states_) state = static_cast<int16_t>(state & ~kKeyPressedSince);
    sampling_ = true;
  }
  int32_t modifiersDown = 0;
  if (Down(states_[kVkMenu])) modifiersDown += kModAlt;
  if (Down(states_[kVkControl])) modifiersDown += kModCtrl;
  if (Down(states_[kVkShift])) modifiersDown += kModShift;
  if (Down(states_[kVkLeftWin])) modifiersDown += kModWin;

  for (Record& record : records_) {
    if (record.id == 0) continue;
    const int16_t state = states_[KeyIndex(record.key)];
    if (!TriggerActive(record.key, state)) {
      record.pressed = false;
      continue;
    }
    // No repeat while held. A press the source saw begin since the last sample is a new one,
    // though: the key went up and down again between two samples.
    if (record.pressed && !PressedSince(state)) continue;
    // Used up for this press, whether it fires or the modifiers were wrong.
    record.pressed = true;
    if (modifiersDown != record.modifiers) continue;
    if (record.secondKey != 0 && !Down(states_[KeyIndex(record.secondKey)])) continue;
    if (!record.handler) continue;
    // The action runs later on the window thread, once this tick has returned; it is dropped
    // if the table goes away first.
    QMetaObject::invokeMethod(
        this, [handler = record.handler, id = record.id] { handler(id); }, Qt::QueuedConnection);
  }
  // A poll on unchanged key states finds nothing new: a record fires at most once a press.
  waitingForKeys_ = keys_.AnnouncesChanges();
  if (poll_) poll_->setPeriod(waitingForKeys_ ? 0 : pollPeriod_);
}
