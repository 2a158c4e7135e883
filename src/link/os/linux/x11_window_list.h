#pragma once

#include <xcb/xcb.h>

#include <memory>

#include "link/window_list.h"

// The X11 desktop as the window list: the root window's children in the order the server
// lists them, each seen through its client window (a window manager may frame it). Visible
// means mapped and viewable; the class is WM_CLASS, the title _NET_WM_NAME or WM_NAME and the
// process the X server's client of the window (X Resource extension), or _NET_WM_PID where the
// server cannot tell. Executable names come from /proc. Without a display every list is
// empty; the connection is retried on the next call.
class X11WindowList final : public WindowListBackend {
 public:
  X11WindowList();
  ~X11WindowList() override;
  X11WindowList(const X11WindowList&) = delete;
  X11WindowList& operator=(const X11WindowList&) = delete;

  std::vector<TopLevelWindow> TopLevelWindows() override;
  int32_t WindowProcessId(int64_t handle) override;
  std::optional<std::string> ExecutableName(int32_t pid) override;
  int64_t ForegroundWindow() override;

 private:
  struct Atoms;
  bool Connect();
  void Disconnect();
  // The windows that carry the applications' properties, and their class names.
  std::vector<xcb_window_t> ClientsOf(const std::vector<xcb_window_t>& tops,
                                      std::vector<std::string>* classes);
  std::vector<int32_t> PidsOf(const std::vector<xcb_window_t>& clients);
  xcb_window_t TopLevelOf(xcb_window_t window);

  xcb_connection_t* connection_ = nullptr;
  xcb_window_t root_ = XCB_NONE;
  std::unique_ptr<Atoms> atoms_;
  bool serverKnowsClients_ = false;  // the X Resource extension gives clients' pids
};
