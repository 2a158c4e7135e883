#pragma once

#include <QObject>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "link/period_timer.h"

// The keyboard as GetAsyncKeyState reports it, for virtual-key codes 1..255: bit 15 set while
// the key is down, bit 0 set when it was pressed since the previous sample.
class KeyStateSource {
 public:
  virtual ~KeyStateSource() = default;
  using States = std::array<int16_t, 256>;
  virtual void Sample(States& states) = 0;
  // True when sampling costs nothing worth avoiding; the poll skips sampling otherwise when
  // no hotkey is enabled.
  virtual bool Idle() const { return false; }
};

// Modifier bits of a hotkey: the exact set that must be down.
inline constexpr int32_t kModAlt = 1;
inline constexpr int32_t kModCtrl = 2;
inline constexpr int32_t kModShift = 4;
inline constexpr int32_t kModWin = 8;

// Virtual-key codes of the modifiers.
inline constexpr int kVkShift = 16;
inline constexpr int kVkControl = 17;
inline constexpr int kVkMenu = 18;
inline constexpr int kVkLeftWin = 91;

// The program's hotkeys: records matched by key, modifiers and second key, never removed, so a
// renewal re-enables the same records at the same positions. A poll every 10 ms runs on the
// window thread; a hotkey that fires posts its action to the window thread and returns, so the
// poll never waits and every control is touched from that one thread.
class HotkeyTable : public QObject {
 public:
  using Handler = std::function<void(int32_t id)>;
  static constexpr int32_t kFirstId = 1000000;
  static constexpr int kDefaultPollMs = 10;

  explicit HotkeyTable(KeyStateSource& keys, QObject* parent = nullptr);

  // Returns the record's id, or 0 when the key's low byte is 0. The first record ever added
  // starts the poll (at `pollPeriod` when positive, else 10 ms).
  int32_t RegisterHotkey(Handler handler, int32_t key, int32_t modifiers = 0,
                         int32_t secondKey = 0, int pollPeriod = 0);
  // Disables the record with that id (0 disables all); 1 when something was disabled.
  int UnregisterHotkey(int32_t id);
  // One poll tick: sample the keys and fire what matches.
  void Poll();

  struct Record {
    int32_t id = 0;  // kFirstId + position (1-based) while enabled, 0 while disabled
    Handler handler;
    int32_t key = 0;
    int32_t modifiers = 0;
    int32_t secondKey = 0;
    bool pressed = false;
  };
  const std::vector<Record>& records() const { return records_; }
  const PeriodTimer* pollTimer() const { return poll_.get(); }

 private:
  KeyStateSource& keys_;
  std::vector<Record> records_;
  std::unique_ptr<PeriodTimer> poll_;
  KeyStateSource::States states_{};
};
