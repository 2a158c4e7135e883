/*
 * Puts up one or more plain X11 windows that share a class, a title and one line of text, all over
 * a single display connection. Open connects, creates the windows and passes the connection to the
 * object, whose owner then polls fd() and calls HandleEvents to repaint and to learn of close
 * requests. The text is kept in status_, so an expose can draw it again at any time. Protocol
 * errors go into one process-wide variable instead of ending the program, and TakeFocus reads its
 * result from there.
 */
#include "game_window.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <unistd.h>

#include <cstdio>

namespace sim {
namespace {

// Xlib reports protocol errors through a process-wide handler; the default one ends the program.
// Requests that may be refused (focus on an unmapped window) look at this instead.
int g_last_x_error = 0;

// Errors arrive asynchronously, so a caller has to zero the code, send its request and XSync
// before the value says anything about that request.
int RememberXError(Display*, XErrorEvent* event) {
  g_last_x_error = event->error_code;
  return 0;
}

// The display went away under us (the X server ended): the game goes with it.
int EndWithDisplay(Display*) {
  std::fprintf(stderr, "vantaru_sim: display connection lost, ending\n");
  // _exit skips static destructors and atexit handlers, so nothing tries to use the dead
  // connection on the way out.
  _exit(0);
}

constexpr unsigned kWidth = 640;
constexpr unsigned kHeight = 400;

}  // namespace

struct GameWindows::Connection {
  Display* display = nullptr;
  std::vector<Window> windows;
  GC gc = nullptr;
  Atom delete_window = None;

  // Tolerates a half-built connection: display is null when opening failed. The GC and windows go
  // first because freeing them needs the connection still open.
  ~Connection() {
    if (display == nullptr) return;
    if (gc != nullptr) XFreeGC(display, gc);
    for (Window w : windows) XDestroyWindow(display, w);
    XCloseDisplay(display);
  }
};

namespace {

void SetIdentity(Display* display, Window window, const WindowLook& look) {
  std::string name = look.window_class;
  std::string klass = look.window_class;
  XClassHint hint{name.data(), klass.data()};
  XSetClassHint(display, window, &hint);
  XStoreName(display, window, look.title.c_str());
  XChangeProperty(display, window, XInternAtom(display, "_NET_WM_NAME", False),
                  XInternAtom(display, "UTF8_STRING", False), 8, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(look.title.data()),
                  static_cast<int>(look.title.size()));
  // A pid means something only together with the machine it runs on.
  char host[256] = {};
  // One byte is held back so that the zeroed buffer stays terminated even if the name is
  // truncated.
  if (gethostname(host, sizeof host - 1) == 0) {
    XTextProperty machine;
    char* host_list[] = {host};
    if (XStringListToTextProperty(host_list, 1, &machine) != 0) {
      XSetWMClientMachine(display, window, &machine);
      XFree(machine.value);
    }
  }
  // Xlib reads format-32 property data as an array of long, even where long has 64 bits; handing
  // it a narrower pid_t would make it read past the variable.
  const long pid = getpid();
  XChangeProperty(display, window, XInternAtom(display, "_NET_WM_PID", False), XA_CARDINAL, 32,
                  PropModeReplace, reinterpret_cast<const unsigned char*>(&pid), 1);
}

}  // namespace

std::unique_ptr<GameWindows> GameWindows::Open(const WindowLook& look, std::string* note) {
  auto x = std::make_unique<Connection>();
  x->display = XOpenDisplay(nullptr);
  if (x->display == nullptr) {
    *note = "no X display to open; running without a window";
    return nullptr;
  }
  XSetErrorHandler(RememberXError);
  XSetIOErrorHandler(EndWithDisplay);
  Display* d = x->display;
  const int screen = DefaultScreen(d);
  x->delete_window = XInternAtom(d, "WM_DELETE_WINDOW", False);
  for (int i = 0; i < look.count; ++i) {
    const int offset = 40 * i;
    Window w = XCreateSimpleWindow(d, RootWindow(d, screen), 60 + offset, 60 + offset, kWidth,
                                   kHeight, 1, BlackPixel(d, screen), WhitePixel(d, screen));
    SetIdentity(d, w, look);
    XSetWMProtocols(d, w, &x->delete_window, 1);
    XSelectInput(d, w, ExposureMask | StructureNotifyMask);
    x->windows.push_back(w);
  }
  // One GC serves all the windows, since they share the root's depth. It is made from the first,
  // so look.count must be at least 1.
  x->gc = XCreateGC(d, x->windows.front(), 0, nullptr);
  XSetForeground(d, x->gc, BlackPixel(d, screen));
  std::unique_ptr<GameWindows> windows(new GameWindows(std::move(x)));
  windows->SetMapped(look.mapped);
  return windows;
}

GameWindows::GameWindows(std::unique_ptr<Connection> connection) : x_(std::move(connection)) {}

// Defaulted here because unique_ptr can only delete Connection where its full definition is known.
GameWindows::~GameWindows() = default;

int GameWindows::fd() const {
  return ConnectionNumber(x_->display);
}

bool GameWindows::HandleEvents() {
  bool close_asked = false;
  while (XPending(x_->display) > 0) {
    XEvent event;
    XNextEvent(x_->display, &event);
    // A count above 0 means more exposes of the same window follow; waiting for the last avoids
    // repainting everything for each damaged rectangle.
    if (event.type == Expose && event.xexpose.count == 0) {
      Redraw();
    } else if (event.type == ClientMessage &&
               static_cast<Atom>(event.xclient.data.l[0]) == x_->delete_window) {
      close_asked = true;
    }
  }
  XFlush(x_->display);
  return close_asked;
}

void GameWindows::ShowStatus(const std::string& text) {
  if (text == status_) return;
  status_ = text;
  Redraw();
}

void GameWindows::Redraw() {
  for (Window w : x_->windows) {
    XClearWindow(x_->display, w);
    XDrawString(x_->display, w, x_->gc, 20, 30, status_.c_str(), static_cast<int>(status_.size()));
  }
  XFlush(x_->display);
}

void GameWindows::SetMapped(bool mapped) {
  for (Window w : x_->windows) {
    if (mapped) {
      XMapWindow(x_->display, w);
    } else {
      XUnmapWindow(x_->display, w);
    }
  }
  XSync(x_->display, False);
}

bool GameWindows::TakeFocus() {
  g_last_x_error = 0;
  XSetInputFocus(x_->display, x_->windows.front(), RevertToParent, CurrentTime);
  // XSetInputFocus has no reply, so a refusal comes back only as an error event. This round trip
  // delivers it to RememberXError before the check below.
  XSync(x_->display, False);
  return g_last_x_error == 0;
}

std::vector<unsigned long> GameWindows::ids() const {
  return {x_->windows.begin(), x_->windows.end()};
}

}  // namespace sim
