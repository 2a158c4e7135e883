#include "link/os/linux/x11_window_list.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XRes.h>

#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <iterator>

namespace {

// Windows can vanish between listing them and reading their properties; the server then
// answers BadWindow. Such errors are expected here and must not end the program, so a quiet
// handler is installed around our own requests only (all of them run on the window thread).
int IgnoreXError(Display*, XErrorEvent*) {
  return 0;
}

class QuietErrors {
 public:
  explicit QuietErrors(Display* display) : display_(display) {
    previous_ = XSetErrorHandler(IgnoreXError);
  }
  ~QuietErrors() {
    XSync(display_, False);
    XSetErrorHandler(previous_);
  }

 private:
  Display* display_;
  XErrorHandler previous_;
};

Atom Intern(Display* display, const char* name) {
  return XInternAtom(display, name, False);
}

// One property as raw bytes (8-bit formats) or 32-bit items (as longs, per Xlib).
std::optional<std::string> Property(Display* display, Window window, Atom property, Atom type) {
  Atom actual_type;
  int format;
  unsigned long items, remaining;
  unsigned char* data = nullptr;
  if (XGetWindowProperty(display, window, property, 0, 1024, False, type, &actual_type, &format,
                         &items, &remaining, &data) != Success ||
      !data) {
    return std::nullopt;
  }
  std::string bytes;
  if (actual_type != None && format == 8) {
    bytes.assign(reinterpret_cast<char*>(data), items);
  } else if (actual_type != None && format == 32 && items > 0) {
    bytes.assign(reinterpret_cast<char*>(data), sizeof(long));
  } else {
    XFree(data);
    return std::nullopt;
  }
  XFree(data);
  return bytes;
}

// Wine runs a Windows program in a process whose executable is Wine's own loader (wine, wine64,
// wine-preloader, wine64-preloader, depending on the distribution).
bool IsWineProcess(int32_t pid) {
  if (pid <= 0) return false;
  char target[4096];
  const std::string link = "/proc/" + std::to_string(pid) + "/exe";
  const ssize_t length = readlink(link.c_str(), target, sizeof target - 1);
  if (length <= 0) return false;
  const std::string path(target, static_cast<size_t>(length));
  const size_t slash = path.find_last_of('/');
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  return name.rfind("wine", 0) == 0;
}

// The process of the X client that created the window, as the X server sees it. A game in a
// PID namespace of its own (Steam's container) puts its inner pid into _NET_WM_PID; the server
// knows the pid the editor can open. 0 when the server cannot tell (a client on another
// machine).
int32_t ClientPid(Display* display, Window window) {
  XResClientIdSpec spec{window, XRES_CLIENT_ID_PID_MASK};
  long count = 0;
  XResClientIdValue* values = nullptr;
  if (XResQueryClientIds(display, 1, &spec, &count, &values) != Success) return 0;
  int32_t pid = 0;
  for (long i = 0; i < count; ++i) {
    if (XResGetClientIdType(&values[i]) != XRES_CLIENT_ID_PID) continue;
    const pid_t found = XResGetClientPid(&values[i]);
    if (found > 0) pid = static_cast<int32_t>(found);
    break;
  }
  XResClientIdsDestroy(count, values);
  return pid;
}

// The window's process: the X server's word for it where the server has the X Resource
// extension (1.2 or later), otherwise the pid the window reports itself.
int32_t PidOf(Display* display, Window window, bool serverKnowsClients) {
  if (serverKnowsClients) {
    if (const int32_t pid = ClientPid(display, window)) return pid;
  }
  const auto bytes = Property(display, window, Intern(display, "_NET_WM_PID"), XA_CARDINAL);
  if (!bytes) return 0;
  long pid;
  std::copy(bytes->begin(), bytes->end(), reinterpret_cast<char*>(&pid));
  return static_cast<int32_t>(pid);
}

bool HasClass(Display* display, Window window) {
  XClassHint hint{};
  if (!XGetClassHint(display, window, &hint)) return false;
  XFree(hint.res_name);
  XFree(hint.res_class);
  return true;
}

// The window that carries the application's properties: the top-level window itself, or the
// first child that has a WM_CLASS when a window manager has framed it.
Window ClientOf(Display* display, Window top) {
  if (HasClass(display, top)) return top;
  Window root, parent, *children = nullptr;
  unsigned int count = 0;
  Window client = top;
  if (XQueryTree(display, top, &root, &parent, &children, &count)) {
    for (unsigned int i = 0; i < count; ++i) {
      if (HasClass(display, children[i])) {
        client = children[i];
        break;
      }
    }
    if (children) XFree(children);
  }
  return client;
}

std::string ClassOf(Display* display, Window window) {
  XClassHint hint{};
  if (!XGetClassHint(display, window, &hint)) return {};
  std::string name = hint.res_class ? hint.res_class : "";
  XFree(hint.res_name);
  XFree(hint.res_class);
  return name;
}

std::string TitleOf(Display* display, Window window) {
  if (auto name = Property(display, window, Intern(display, "_NET_WM_NAME"),
                           Intern(display, "UTF8_STRING"))) {
    return *name;
  }
  return Property(display, window, XA_WM_NAME, XA_STRING).value_or("");
}

// The child of the root that holds `window`.
Window TopLevelOf(Display* display, Window window) {
  const Window root_window = DefaultRootWindow(display);
  while (window != 0 && window != root_window) {
    Window root, parent, *children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(display, window, &root, &parent, &children, &count)) return 0;
    if (children) XFree(children);
    if (parent == root_window) return window;
    window = parent;
  }
  return 0;
}

}  // namespace

X11WindowList::~X11WindowList() {
  if (display_) XCloseDisplay(display_);
}

bool X11WindowList::Connect() {
  if (display_) return true;
  display_ = XOpenDisplay(nullptr);
  if (!display_) return false;
  // Client ids came with version 1.2 of the extension.
  int event = 0, error = 0, major = 0, minor = 0;
  serverKnowsClients_ = XResQueryExtension(display_, &event, &error) &&
                        XResQueryVersion(display_, &major, &minor) &&
                        (major > 1 || (major == 1 && minor >= 2));
  return true;
}

std::vector<TopLevelWindow> X11WindowList::TopLevelWindows() {
  std::vector<TopLevelWindow> list;
  if (!Connect()) return list;
  QuietErrors quiet(display_);
  Window root, parent, *children = nullptr;
  unsigned int count = 0;
  if (!XQueryTree(display_, DefaultRootWindow(display_), &root, &parent, &children, &count)) {
    return list;
  }
  list.reserve(count);
  for (unsigned int i = 0; i < count; ++i) {
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display_, children[i], &attributes)) continue;
    TopLevelWindow window;
    window.handle = static_cast<int64_t>(children[i]);
    window.visible = attributes.map_state == IsViewable;
    if (window.visible) {  // nobody asks the class or title of a hidden window
      const Window client = ClientOf(display_, children[i]);
      window.className = ClassOf(display_, client);
      window.title = TitleOf(display_, client);
      window.pid = PidOf(display_, client, serverKnowsClients_);
      window.hostedWindowsProgram = IsWineProcess(window.pid);
    }
    list.push_back(std::move(window));
  }
  if (children) XFree(children);
  // X lists the root's children bottom first; the list goes topmost first, as the game's own
  // platform enumerates its windows.
  std::reverse(list.begin(), list.end());
  return list;
}

int32_t X11WindowList::WindowProcessId(int64_t handle) {
  if (!Connect() || handle <= 0) return 0;
  QuietErrors quiet(display_);
  return PidOf(display_, ClientOf(display_, static_cast<Window>(handle)), serverKnowsClients_);
}

std::optional<std::string> X11WindowList::ExecutableName(int32_t pid) {
  // Under Wine the process's first argument is the Windows path of the .exe; elsewhere a
  // Unix path. Either way the name is what follows the last separator.
  std::ifstream cmdline("/proc/" + std::to_string(pid) + "/cmdline", std::ios::binary);
  if (!cmdline) return std::nullopt;
  std::string first;
  std::getline(cmdline, first, '\0');
  // Wine rewrites the first argument in place and pads it with blanks.
  first.erase(first.find_last_not_of(' ') + 1);
  if (first.empty()) return std::nullopt;
  const size_t separator = first.find_last_of("/\\");
  return separator == std::string::npos ? first : first.substr(separator + 1);
}

int64_t X11WindowList::ForegroundWindow() {
  if (!Connect()) return 0;
  QuietErrors quiet(display_);
  // A window manager publishes the active window; without one (as under Xvfb) the input
  // focus is the foreground, walked up to its top-level window.
  if (auto active = Property(display_, DefaultRootWindow(display_),
                             Intern(display_, "_NET_ACTIVE_WINDOW"), XA_WINDOW)) {
    Window window;
    std::copy(active->begin(), active->end(), reinterpret_cast<char*>(&window));
    if (window != 0) return static_cast<int64_t>(TopLevelOf(display_, window));
  }
  Window focus = 0;
  int revert;
  XGetInputFocus(display_, &focus, &revert);
  if (focus == None || focus == PointerRoot) return 0;
  return static_cast<int64_t>(TopLevelOf(display_, focus));
}
