// A test's own look at an X display: the top-level windows with the properties a window finder
// reads, the input focus, and the close request a window manager would send.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

struct _XDisplay;  // Xlib's Display, kept out of the tests' namespace

namespace test_support {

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
  unsigned long FocusedWindow();
  // Sends WM_DELETE_WINDOW, as a window manager does when the user closes the window.
  void AskToClose(unsigned long window);

 private:
  _XDisplay* display_;
};

}  // namespace test_support
