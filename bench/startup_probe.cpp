// Start-up time of a window program: starts the command and waits until a viewable top-level
// window with the given title exists on $DISPLAY. Prints the milliseconds from start to then,
// and ends the program.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>

namespace {

// The length 1024 counts 32-bit units, so up to 4096 bytes of title are read. A window without the
// property, or with one of another type, gives an empty string.
std::string TitleOf(Display* display, Window window) {
  Atom type;
  int format;
  unsigned long items, remaining;
  unsigned char* data = nullptr;
  const Atom name = XInternAtom(display, "_NET_WM_NAME", False);
  const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
  std::string title;
  if (XGetWindowProperty(display, window, name, 0, 1024, False, utf8, &type, &format, &items,
                         &remaining, &data) == Success &&
      data) {
    title.assign(reinterpret_cast<char*>(data), items);
    XFree(data);
  }
  return title;
}

bool TitledWindowShown(Display* display, const std::string& title) {
  Window root, parent, *children = nullptr;
  unsigned int count = 0;
  if (!XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count)) {
    return false;
  }
  bool found = false;
  for (unsigned int i = 0; i < count && !found; ++i) {
    XWindowAttributes attributes;
    // Cheapest test first: the title is fetched just for viewable windows, and a window that is
    // already gone fails at its attributes.
    found = XGetWindowAttributes(display, children[i], &attributes) &&
            attributes.map_state == IsViewable && TitleOf(display, children[i]) == title;
  }
  if (children) XFree(children);
  return found;
}

// A window can vanish between XQueryTree and the calls on it. Xlib's default handler would end the
// probe on that error; with this one the call merely reports failure.
int Quiet(Display*, XErrorEvent*) {
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: startup_probe TITLE COMMAND [ARGS...]\n");
    return 2;
  }
  Display* display = XOpenDisplay(nullptr);
  if (!display) return 1;
  XSetErrorHandler(Quiet);
  // Taken before fork, so process creation and exec count too.
  const auto start = std::chrono::steady_clock::now();
  const pid_t child = fork();
  if (child == 0) {
    execv(argv[2], argv + 2);
    // Reached when execv fails; the parent's waitpid then sees the child end and stops polling.
    _exit(127);
  }
  while (!TitledWindowShown(display, argv[1])) {
    if (waitpid(child, nullptr, WNOHANG) == child) return 1;
    if (std::chrono::steady_clock::now() - start > std::chrono::seconds(30)) return 1;
    // The pause between polls adds roughly half a millisecond of uncertainty to the result.
    std::this_thread::sleep_for(std::chrono::microseconds(500));
  }
  const auto elapsed =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  std::printf("%.1f\n", elapsed);
  kill(child, SIGTERM);
  waitpid(child, nullptr, 0);
  XCloseDisplay(display);
  return 0;
}
