/*
 * Makes the Linux backends behind the platform interface and settles which window system Qt will
 * use. One rule over environment values serves both the step that sets QT_QPA_PLATFORM and the
 * check that probes the candidate displays in turn. The variable has to be set before the Qt
 * application object is made, as Qt reads it then. The prompt sounds need that object first, since
 * their module's path starts from the application's folder.
 */
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <QCoreApplication>
#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "link/journal_file.h"
#include "link/lazy_prompt_sounds.h"
#include "link/os/linux/linux_memory.h"
#include "link/os/linux/wine_registry.h"
#include "link/os/linux/x11_keyboard.h"
#include "link/os/linux/x11_window_list.h"
#include "link/os/platform.h"

std::unique_ptr<MemoryBackend> CreatePlatformMemory() {
  return std::make_unique<LinuxMemory>();
}

std::unique_ptr<WindowListBackend> CreatePlatformWindowList() {
  return std::make_unique<X11WindowList>();
}

std::unique_ptr<KeyboardBackend> CreatePlatformKeyboard() {
  return std::make_unique<X11Keyboard>();
}

std::unique_ptr<GameRegistry> CreatePlatformRegistry() {
  return std::make_unique<WineRegistry>();
}

// Nothing means that the environment stays as it is: the user has chosen, or there is no X
// display. With DISPLAY ":0" and no choice the result is "xcb", in a Wayland session too.
std::optional<std::string> WindowPlatformFor(const char* display, const char* userChoice) {
  if (userChoice != nullptr && *userChoice != '\0') return std::nullopt;
  if (display == nullptr || *display == '\0') return std::nullopt;
  return std::string("xcb");
}

void ChooseWindowPlatform() {
  if (const auto platform =
          WindowPlatformFor(std::getenv("DISPLAY"), std::getenv("QT_QPA_PLATFORM"))) {
    // Overwriting loses no choice, since a platform comes back only when the variable is unset or
    // empty; without it an empty value would stay.
    setenv("QT_QPA_PLATFORM", platform->c_str(), 1);
  }
}

std::vector<std::string> WindowPlatformsToTry(const char* display, const char* userChoice,
                                              const char* waylandDisplay,
                                              const char* sessionType) {
  std::string names;
  if (const auto chosen = WindowPlatformFor(display, userChoice)) {
    names = *chosen;
  } else if (userChoice != nullptr && *userChoice != '\0') {
    names = userChoice;
  } else {
    const bool wayland = waylandDisplay != nullptr ||
                         (sessionType != nullptr && std::string_view(sessionType) == "wayland");
    // Reached only without an X display and without a user's choice. A WAYLAND_DISPLAY that is set
    // but empty still counts as Wayland here.
    names = wayland ? "wayland;xcb" : "xcb";
  }
  std::vector<std::string> platforms;
  // Qt's list: names split at ';', each without its ":options".
  for (size_t start = 0; start <= names.size();) {
    // Without a further ';' the end is the text's length, so start then passes it and the loop
    // stops. "Wayland;;xcb:a" gives "wayland" and "xcb".
    const size_t end = std::min(names.find(';', start), names.size());
    std::string name = names.substr(start, end - start);
    start = end + 1;
    name = name.substr(0, name.find(':'));
    std::transform(name.begin(), name.end(), name.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (!name.empty()) platforms.push_back(name);
  }
  return platforms;
}

namespace {

// Whether a Wayland compositor answers on the socket the wayland plugin would use.
bool WaylandAnswers() {
  if (std::getenv("WAYLAND_SOCKET") != nullptr) return true;  // a connection handed over
  const char* name = std::getenv("WAYLAND_DISPLAY");
  std::string path = name != nullptr && *name != '\0' ? name : "wayland-0";
  if (path.front() != '/') {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime == nullptr || *runtime == '\0') return false;
    // A relative name lies in the runtime folder: "wayland-0" under "/run/user/1000" becomes
    // "/run/user/1000/wayland-0".
    path = std::string(runtime) + "/" + path;
  }
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // A path exactly as long as the field is refused too, as the copy below includes the closing
  // zero.
  if (path.size() >= sizeof address.sun_path) return false;
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  const int socket = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (socket < 0) return false;
  const bool answered =
      ::connect(socket, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
  close(socket);
  return answered;
}

// Whether the X display opens, as Qt's xcb plugin opens it (DISPLAY and the X authority).
bool XDisplayOpens() {
  xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
  // xcb_connect returns an object even on failure, so the error is asked for separately and the
  // object is released either way.
  const bool opened = xcb_connection_has_error(connection) == 0;
  xcb_disconnect(connection);
  return opened;
}

}  // namespace

// Nothing means that a window may open; the first platform that answers ends the search, and the
// text gathers each failure before it.
std::optional<std::string> WindowPlatformUnavailable() {
  const char* display = std::getenv("DISPLAY");
  const std::vector<std::string> platforms =
      WindowPlatformsToTry(display, std::getenv("QT_QPA_PLATFORM"), std::getenv("WAYLAND_DISPLAY"),
                           std::getenv("XDG_SESSION_TYPE"));
  std::string tried;
  for (const std::string& platform : platforms) {
    if (platform == "xcb") {
      if (XDisplayOpens()) return std::nullopt;
      tried += std::string(tried.empty() ? "" : "; ") + "the X display \"" +
               (display != nullptr ? display : "") + "\" cannot be opened";
    } else if (platform.starts_with("wayland")) {
      if (WaylandAnswers()) return std::nullopt;
      tried += std::string(tried.empty() ? "" : "; ") + "no Wayland compositor answers";
    } else {
      return std::nullopt;  // offscreen, vnc, eglfs...: Qt alone can tell
    }
  }
  // A choice such as ";" leaves no names, so the loop has tried nothing.
  if (tried.empty()) tried = "no window platform is named";
  return "no display for the editor's window (" + tried + ")";
}

std::vector<std::string> PreferredFontFamilies() {
  return {};
}

std::string PlatformJournalFolder() {
  const char* state = std::getenv("XDG_STATE_HOME");
  const char* home = std::getenv("HOME");
  // An unset variable becomes empty text, as a null pointer must not be made into a string.
  return journal_file::FolderFrom(state ? state : "", home ? home : "");
}

std::unique_ptr<PromptSounds> CreatePlatformPromptSounds() {
  // Only the path is built here; a missing module shows at the first sound.
  return std::make_unique<LazyPromptSounds>(QCoreApplication::applicationDirPath() +
                                            QStringLiteral("/" VANTARU_SOUNDS_MODULE));
}
