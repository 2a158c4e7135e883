/*
 * Walks the desktop's windows in order and returns the first that passes the visibility, class,
 * title and process tests; the executable is looked up last, only for windows that passed the
 * others.
 */
#include "link/window_list.h"

#include <algorithm>
#include <cctype>

namespace {

bool EqualIgnoringCase(const std::string& a, const std::string& b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           // tolower is undefined for negative values other than EOF, which non-ASCII bytes can
           // become where char is signed.
           return std::tolower(static_cast<unsigned char>(x)) ==
                  std::tolower(static_cast<unsigned char>(y));
         });
}

}  // namespace

int64_t FindGameWindow(WindowListBackend& windows, const std::string& processName,
                       const std::string& className, const std::string& titleFragment) {
  if (processName.empty() && className.empty() && titleFragment.empty()) return 0;
  for (const TopLevelWindow& window : windows.TopLevelWindows()) {
    if (!window.visible) continue;
    if (!className.empty()) {
      const bool classMatches = window.hostedWindowsProgram ? !titleFragment.empty()
                                                            : window.className == className;
      if (!classMatches) continue;
    }
    if (!titleFragment.empty() &&
        ("'" + window.title + "'").find(titleFragment) == std::string::npos) {
      continue;
    }
    if (!processName.empty()) {
      const auto executable = windows.ExecutableName(window.pid);
      // A process whose executable name cannot be had fails the test rather than skipping it.
      if (!executable || !EqualIgnoringCase(*executable, processName)) continue;
    }
    return window.handle;
  }
  return -1;
}
