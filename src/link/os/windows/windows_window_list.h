#pragma once

#include "link/window_list.h"

// The Windows desktop's top-level windows: EnumWindows (which lists them topmost first), each
// window's class and title and its process from GetWindowThreadProcessId. Executable names come
// from QueryFullProcessImageName. Texts are handed on as UTF-8.
class WindowsWindowList final : public WindowListBackend {
 public:
  std::vector<TopLevelWindow> TopLevelWindows() override;
  int32_t WindowProcessId(int64_t handle) override;
  std::optional<std::string> ExecutableName(int32_t pid) override;
  int64_t ForegroundWindow() override;
};
