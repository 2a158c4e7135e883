// A test's own look at an X display: the top-level windows with the properties a window finder
// reads, the input focus, and the close request a window manager would send.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <string>
#include <string_view>
#include <vector>

struct _XDisplay;  // Xlib's Display, kept out of the tests' namespace

namespace test_support {

// The simulated game's window title, as the game's own window reads.
inline constexpr char kGameTitle[] = "VTR3--ORVANE.sh";

struct TopLevelWindow {
  unsigned long id = 0;
  std::string res_name;     // WM_CLASS, first part
  std::string res_class;    // WM_CLASS, second part
  std::string wm_name;      // WM_NAME
  std::string net_wm_name;  // _NET_WM_NAME (UTF8_STRING)
  long net_wm_pid = -1;     // _NET_WM_PID, -1 when absent
  bool viewable = false;    // mapped (and, with no window manager, shown)
};

class XDisplayProbe {
 public:
  // Throws std::runtime_error when the display cannot be opened.
  explicit XDisplayProbe(const std::string& display);
  ~XDisplayProbe();
  XDisplayProbe(const XDisplayProbe&) = delete;
  XDisplayProbe& operator=(const XDisplayProbe&) = delete;

  // The root's children in stacking order, bottom first.
  std::vector<TopLevelWindow> TopLevelWindows();
  // Those whose _NET_WM_PID is pid: a root child, or the client window inside its frame when a
  // window manager has framed it.
  std::vector<TopLevelWindow> WindowsOf(pid_t pid);
  // The _NET_WM_PID of a shown top-level window titled `title` (WM_NAME or _NET_WM_NAME), once
  // one shows within `limit`; -1 when none did. Under a PID namespace it is the pid inside it.
  long PidOfWindowTitled(std::string_view title, std::chrono::milliseconds limit);
  unsigned long FocusedWindow();
  // Sends WM_DELETE_WINDOW, as a window manager does when the user closes the window.
  void AskToClose(unsigned long window);

 private:
  _XDisplay* display_;
};

}  // namespace test_support
