/*
 * Asks an X server about its windows through Xlib and copies the answers into plain records that
 * outlive the query. TopLevelWindows walks the root's children and has Describe fill a record for
 * each, with ReadProperty fetching the titles and the pid; the searches by pid and by title work
 * on that list. Each call queries the server anew, so a result is a snapshot and its window may be
 * gone when the caller uses it. The error handler set by the constructor is process-wide and so
 * covers other Xlib connections too.
 */
#include "x_display_probe.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <stdexcept>

#include "eventually.h"

namespace test_support {
namespace {

// A window may vanish between listing and asking; Xlib's default handler would end the test
// process for that, this one lets the query come back empty.
int IgnoreXError(Display*, XErrorEvent*) {
  return 0;
}

// The raw bytes of a property of format 8, or of the first item of format 32.
struct Property {
  std::string bytes;
  long first_item = -1;
};

Property ReadProperty(Display* display, Window window, const char* name, Atom type) {
  Property result;
  Atom actual_type = None;
  int format = 0;
  unsigned long items = 0;
  unsigned long after = 0;
  unsigned char* data = nullptr;
  const Atom property = XInternAtom(display, name, False);
  // The length counts 32-bit units, so at most 4096 bytes come back and a longer title is cut
  // there.
  if (XGetWindowProperty(display, window, property, 0, 1024, False, type, &actual_type, &format,
                         &items, &after, &data) != Success) {
    return result;
  }
  // A missing property, or one of another type, still returns Success, so the type has to be
  // compared; on a mismatch the result keeps its defaults, empty bytes and -1.
  if (data != nullptr && actual_type == type) {
    if (format == 8) result.bytes.assign(reinterpret_cast<char*>(data), items);
    // Xlib hands over format 32 items as C longs, 8 bytes each on 64-bit Linux, hence the cast to
    // long.
    if (format == 32 && items > 0) result.first_item = reinterpret_cast<long*>(data)[0];
  }
  if (data != nullptr) XFree(data);
  return result;
}

TopLevelWindow Describe(Display* display, Window window) {
  TopLevelWindow facts;
  facts.id = window;
  XClassHint hint{nullptr, nullptr};
  if (XGetClassHint(display, window, &hint) != 0) {
    if (hint.res_name != nullptr) facts.res_name = hint.res_name;
    if (hint.res_class != nullptr) facts.res_class = hint.res_class;
    XFree(hint.res_name);
    XFree(hint.res_class);
  }
  facts.wm_name = ReadProperty(display, window, "WM_NAME", XA_STRING).bytes;
  facts.net_wm_name =
      ReadProperty(display, window, "_NET_WM_NAME", XInternAtom(display, "UTF8_STRING", False))
          .bytes;
  facts.net_wm_pid = ReadProperty(display, window, "_NET_WM_PID", XA_CARDINAL).first_item;
  XWindowAttributes attributes;
  // The attributes are filled only on success, so the order of the two checks matters. IsViewable
  // also requires mapped ancestors: a mapped client in an unmapped frame is not viewable.
  facts.viewable =
      XGetWindowAttributes(display, window, &attributes) != 0 && attributes.map_state == IsViewable;
  return facts;
}

}  // namespace

XDisplayProbe::XDisplayProbe(const std::string& display) : display_(XOpenDisplay(display.c_str())) {
  if (display_ == nullptr) throw std::runtime_error("cannot open display " + display);
  XSetErrorHandler(IgnoreXError);
}

XDisplayProbe::~XDisplayProbe() {
  XCloseDisplay(display_);
}

long XDisplayProbe::PidOfWindowTitled(std::string_view title, std::chrono::milliseconds limit) {
  long pid = -1;
  Eventually(
      [&] {
        for (const TopLevelWindow& w : TopLevelWindows()) {
          // There is no break, so among several matches the topmost wins: pids 40 and then 52 give
          // 52. A topmost match without a pid sets -1, which keeps the wait going.
          if (w.viewable && (w.wm_name == title || w.net_wm_name == title)) pid = w.net_wm_pid;
        }
        return pid > 0;
      },
      limit);
  return pid;
}

std::vector<TopLevelWindow> XDisplayProbe::TopLevelWindows() {
  Window root_return = 0;
  Window parent = 0;
  Window* children = nullptr;
  unsigned count = 0;
  std::vector<TopLevelWindow> windows;
  if (XQueryTree(display_, DefaultRootWindow(display_), &root_return, &parent, &children, &count) ==
      0) {
    return windows;
  }
  for (unsigned i = 0; i < count; ++i) windows.push_back(Describe(display_, children[i]));
  if (children != nullptr) XFree(children);
  return windows;
}

std::vector<TopLevelWindow> XDisplayProbe::WindowsOf(pid_t pid) {
  std::vector<TopLevelWindow> windows;
  for (const TopLevelWindow& top : TopLevelWindows()) {
    if (top.net_wm_pid == pid) {
      windows.push_back(top);
      continue;
    }
    // A window manager (weston's, on XWayland) puts each client window into a frame of its
    // own: the client is then a child of the root's child.
    Window root_return = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    // The window may have vanished since it was listed; only its own children are skipped then.
    if (XQueryTree(display_, top.id, &root_return, &parent, &children, &count) == 0) continue;
    for (unsigned i = 0; i < count; ++i) {
      TopLevelWindow client = Describe(display_, children[i]);
      if (client.net_wm_pid == pid) windows.push_back(std::move(client));
    }
    if (children != nullptr) XFree(children);
  }
  return windows;
}

// The result may also be None (0) or PointerRoot (1), which are not window ids.
unsigned long XDisplayProbe::FocusedWindow() {
  Window focus = None;
  int revert = 0;
  XGetInputFocus(display_, &focus, &revert);
  return focus;
}

void XDisplayProbe::AskToClose(unsigned long window) {
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = XInternAtom(display_, "WM_PROTOCOLS", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(XInternAtom(display_, "WM_DELETE_WINDOW", False));
  event.xclient.data.l[1] = CurrentTime;
  // With an empty event mask the server delivers the event to the client that created the window.
  XSendEvent(display_, window, False, NoEventMask, &event);
  // Waits until the server has handled the request, not until the client has reacted to it.
  XSync(display_, False);
}

}  // namespace test_support
