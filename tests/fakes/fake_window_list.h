#pragma once

#include <map>

#include "link/window_list.h"

// A desktop for unit tests: windows in a fixed enumeration order, executables by pid.
class FakeWindowList final : public WindowListBackend {
 public:
  std::vector<TopLevelWindow> windows;
  std::map<int32_t, std::string> executables;
  int64_t foreground = 0;

  // Adds a visible window with the game's class and title owned by `pid`.
  TopLevelWindow& AddGameWindow(int64_t handle, int32_t pid) {
    windows.push_back({handle, pid, true, "VTR3--ORVANE.sh", "VTR3--ORVANE.sh"});
    return windows.back();
  }

  std::vector<TopLevelWindow> TopLevelWindows() override { return windows; }
  int32_t WindowProcessId(int64_t handle) override {
    for (const auto& w : windows) {
      if (w.handle == handle) return w.pid;
    }
    return 0;
  }
  std::optional<std::string> ExecutableName(int32_t pid) override {
    const auto it = executables.find(pid);
    if (it == executables.end()) return std::nullopt;
    return it->second;
  }
  int64_t ForegroundWindow() override { return foreground; }
};
