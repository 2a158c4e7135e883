// The simulated game's top-level X11 window(s): the class and title the game's window carries,
// the owner's pid, and a line of status text.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace sim {

struct WindowLook {
  std::string window_class;  // both parts of WM_CLASS
  std::string title;         // WM_NAME and _NET_WM_NAME
  int count = 1;             // how many such windows
  bool mapped = true;        // false: created but never shown
};

class GameWindows {
 public:
  // Opens the display named by DISPLAY and creates the windows. Returns nullptr with a note when
  // there is no display to open.
  static std::unique_ptr<GameWindows> Open(const WindowLook& look, std::string* note);
  ~GameWindows();
  GameWindows(const GameWindows&) = delete;
  GameWindows& operator=(const GameWindows&) = delete;

  // The X connection's descriptor, for poll().
  int fd() const;

  // Handles every queued event and flushes requests. Returns true when a window was asked to
  // close (WM_DELETE_WINDOW), which ends the game.
  bool HandleEvents();

  // The line of text the windows show; redrawn only when it changes.
  void ShowStatus(const std::string& text);

  // Map or unmap every window; the change has reached the server when these return.
  void SetMapped(bool mapped);
  // Gives the input focus to the first window. False when the server refuses (window unmapped).
  bool TakeFocus();
  std::vector<unsigned long> ids() const;

 private:
  struct Connection;
  explicit GameWindows(std::unique_ptr<Connection> connection);
  void Redraw();

  std::unique_ptr<Connection> x_;
  std::string status_;
};

}  // namespace sim
