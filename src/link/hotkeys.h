#pragma once

#include <QObject>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "link/period_timer.h"

// The keyboard as GetAsyncKeyState reports it, for virtual-key codes 1..255: bit 15 set while
// the key is down, bit 0 set when it went down since the previous sample (a key's own repeat
// while held does not count).
class KeyStateSource {
 public:
  virtual ~KeyStateSource() = default;
  using States = std::array<int16_t, 256>;
  virtual void Sample(States& states) = 0;
  // Nobody samples until further notice: a source may stop listening to the keyboard. The
  // next sample starts afresh; presses made in between do not count as pressed since.
  virtual void Pause() {}
  // A source that learns of every change of the keyboard as it happens (the X server's raw key
  // events) can say so: while AnnouncesChanges() holds after a sample, the source calls
  // `changed` on the sampling thread whenever a new sample could differ from the last one, so
  // nobody needs to sample it in between. Sources that cannot ignore this.
  virtual void SetChangeAnnouncement(std::function<void()> changed) { (void)changed; }
  virtual bool AnnouncesChanges() const { return false; }
};

// Bits of a key state.
inline constexpr int16_t kKeyDown = static_cast<int16_t>(0x8000);
inline constexpr int16_t kKeyPressedSince = 0x0001;

// Modifier bits of a hotkey: the exact set that must be down.
inline constexpr int32_t kModAlt = 1;
inline constexpr int32_t kModCtrl = 2;
inline constexpr int32_t kModShift = 4;
inline constexpr int32_t kModWin = 8;

// Windows virtual-key codes the program names. Digits and letters are their ASCII codes
// ('0'..'9', 'A'..'Z').
inline constexpr int kVkShift = 16;
inline constexpr int kVkControl = 17;
inline constexpr int kVkMenu = 18;  // Alt
inline constexpr int kVkSpace = 32;
inline constexpr int kVkLeftWin = 91;
inline constexpr int kVkF1 = 0x70;       // F1..F12 follow one another
inline constexpr int kVkOemPlus = 187;   // the "=" key of the main keyboard
inline constexpr int kVkOemMinus = 189;  // the "-" key of the main keyboard

// The program's hotkeys: records matched by key, modifiers and second key, never removed, so a
// renewal re-enables the same records at the same positions. A poll every 10 ms runs on the
// window thread; a hotkey that fires posts its action to the window thread and returns, so the
// poll never waits and every control is touched from that one thread. An action that waits
// (Delay) runs a local event loop, so the poll and further hotkeys go on meanwhile.
//
// The poll timer runs only while a poll could find something new. With no record enabled it
// stops once the source is paused. With a source that announces its changes (the X11
// keyboard's raw events), a poll that has taken in the keyboard's state stops it too: the next
// change of the keyboard runs a poll at once, and so does the first tick after records are
// enabled or disabled (a renewal). Sampling the keyboard 100 times a second while nothing
// happens was most of the program's system calls whenever the game was in front.
class HotkeyTable : public QObject {
 public:
  using Handler = std::function<void(int32_t id)>;
  static constexpr int32_t kFirstId = 1000000;
  static constexpr int kDefaultPollMs = 10;

  explicit HotkeyTable(KeyStateSource& keys, QObject* parent = nullptr);
  ~HotkeyTable() override;

  // Returns the record's id, or 0 when the key's low byte is 0. The first record ever added
  // starts the poll (at `pollPeriod` when positive, else 10 ms).
  int32_t RegisterHotkey(Handler handler, int32_t key, int32_t modifiers = 0, int32_t secondKey = 0,
                         int pollPeriod = 0);
  // Disables the record with that id (0 disables all); 1 when something was disabled.
  int UnregisterHotkey(int32_t id);
  // One poll tick: sample the keys and post the actions of what matches. With no record
  // enabled it leaves the keyboard alone (and pauses the source once).
  void Poll();
  // Whether the poll timer waits for the source's next change instead of ticking.
  bool waitingForKeys() const { return waitingForKeys_; }

  struct Record {
    int32_t id = 0;  // kFirstId + position (1-based) while enabled, 0 while disabled
    Handler handler;
    int32_t key = 0;
    int32_t modifiers = 0;
    int32_t secondKey = 0;
    bool pressed = false;  // this press has fired or been refused; kept while disabled
  };
  const std::vector<Record>& records() const { return records_; }
  const PeriodTimer* pollTimer() const { return poll_.get(); }

 private:
  // Records were enabled or disabled: the next tick looks at the keyboard again.
  void pollSoon();

  KeyStateSource& keys_;
  std::vector<Record> records_;
  std::unique_ptr<PeriodTimer> poll_;
  int pollPeriod_ = kDefaultPollMs;
  bool waitingForKeys_ = false;
  KeyStateSource::States states_{};
  bool sampling_ = false;  // the source has been sampled since it was last paused
};
