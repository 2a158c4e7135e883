// A private X server for one test: its own Xvfb on a display number the server picks itself, so
// tests running side by side never share a display.
#pragma once

#include <optional>
#include <string>

#include "child_process.h"

namespace test_support {

class XvfbServer {
 public:
  // True when Xvfb can be started here; tests skip when it cannot.
  static bool Installed();

  // Starts Xvfb (1280x1024x24, no TCP) and waits until it takes connections. Throws
  // std::runtime_error, with what the server said, when it does not come up.
  XvfbServer();
  ~XvfbServer();  // ends the server
  XvfbServer(const XvfbServer&) = delete;
  XvfbServer& operator=(const XvfbServer&) = delete;

  // The DISPLAY value, e.g. ":3".
  const std::string& display() const { return display_; }

 private:
  std::optional<ChildProcess> server_;
  std::string display_;
};

}  // namespace test_support
