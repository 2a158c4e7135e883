#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// A top-level window of the desktop as the platform lists it.
struct TopLevelWindow {
  int64_t handle = 0;
  int32_t pid = 0;  // owning process, 0 when unknown
  bool visible = false;
  std::string className;  // bytes as the platform gives them
  std::string title;
  // A Windows program hosted by a compatibility layer (Wine on Linux): the desktop shows its
  // title but not its Windows class name, so `className` holds the layer's own name for it.
  bool hostedWindowsProgram = false;
};

// The desktop's top-level windows and the processes behind them. Chosen once at start-up;
// tests hand down a fake list. Without a desktop session the list is simply empty.
class WindowListBackend {
 public:
  virtual ~WindowListBackend() = default;
  // Every top-level window in the platform's enumeration order, topmost first.
  virtual std::vector<TopLevelWindow> TopLevelWindows() = 0;
  // The process owning a window; 0 when the window or its process is gone.
  virtual int32_t WindowProcessId(int64_t handle) = 0;
  // The file name of the process's executable (no folder), when the process exists.
  virtual std::optional<std::string> ExecutableName(int32_t pid) = 0;
  // The window that has the keyboard focus now, or 0.
  virtual int64_t ForegroundWindow() = 0;
};

// The first visible window, in enumeration order, that passes every test given; an empty text
// switches its test off. Class names compare exactly; the title fragment must occur in the
// title wrapped in single quotes (so "'T'" demands the whole title "T"); the process name
// compares case-insensitively with the executable's file name. A hosted Windows program's class
// name cannot be seen: for it the class test is replaced by the title test, which must then be
// given (the caller's version check stays the guard against another program's window).
// Returns the window's handle, -1 when none matches, and 0 when all three texts are empty.
int64_t FindGameWindow(WindowListBackend& windows, const std::string& processName,
                       const std::string& className, const std::string& titleFragment);
