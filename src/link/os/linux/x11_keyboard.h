#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "link/key_press.h"

struct _XDisplay;
class QSocketNotifier;

// The X11 keyboard in Windows terms. Key states come from XInput2 raw key events, which see
// every press however short and cost no round trip to the server; where the server lacks
// XInput2, each sample asks XQueryKeymap (one round trip; a tap between two samples is lost).
// Simulated presses go through XTest. Windows virtual-key codes are mapped to keysyms and
// those to the keyboard's keycodes; Shift, Ctrl and Alt stand for both keys of the pair.
//
// The connection is opened on first use; without a display every key is up, nothing is sent,
// and the connection is tried again at most once a second. While paused the keyboard is not
// listened to at all.
//
// Listening to raw events on a thread with an event loop, the keyboard announces its changes
// (KeyStateSource::SetChangeAnnouncement): the event loop watches the connection, and when
// the server sends events they are taken in at once and the announcement runs. So while no key
// changes, nothing needs to sample the keyboard and the connection costs no system call.
class X11Keyboard final : public KeyboardBackend {
 public:
  enum class Listening { RawEvents, QueryKeymap };

  // `display` empty: $DISPLAY. QueryKeymap forces the fallback (for tests).
  explicit X11Keyboard(std::string display = {}, Listening listening = Listening::RawEvents);
  ~X11Keyboard() override;
  X11Keyboard(const X11Keyboard&) = delete;
  X11Keyboard& operator=(const X11Keyboard&) = delete;

  void Sample(States& states) override;
  void Pause() override;
  void SetChangeAnnouncement(std::function<void()> changed) override;
  bool AnnouncesChanges() const override;
  void SendKey(int32_t virtualKey, bool down, std::optional<bool> extended) override;

  // Whether the key states come from raw events (false without a display, too).
  bool ListensToRawEvents() const { return display_ != nullptr && rawEvents_; }

 private:
  bool Connect();
  void MapKeys();
  void StartListening();
  void ReadEvents();
  void QueryKeymap();
  // The server has sent something: take it in and announce the change.
  void EventsArrived();
  // Events already taken off the connection by another call wait in Xlib's queue, where the
  // event loop cannot see them: announce them.
  void AnnounceQueuedEvents();

  std::string displayName_;
  Listening mode_;
  _XDisplay* display_ = nullptr;
  std::chrono::steady_clock::time_point nextConnect_{};
  bool rawEvents_ = false;
  int xinputOpcode_ = 0;
  bool listening_ = false;
  bool xtest_ = false;
  std::function<void()> changed_;
  // Watches the connection while listening to raw events (none without an event loop).
  std::unique_ptr<QSocketNotifier> notifier_;
  // Keycodes of each virtual key, and per keycode: down now, pressed since the last sample.
  std::array<std::vector<uint8_t>, 256> keycodes_{};
  std::array<bool, 256> down_{};
  std::array<bool, 256> pressedSince_{};
};
