// The editor started the way a player's setup starts it: with a command line of its own (the
// game to launch) and the environment the test gives (a Wayland session, a display), on a
// session bus of its own with its accessibility tree exposed. Its controls are read through the
// tree as EditorUi reads them; unlike EditorUi it sets no window platform for the editor.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "child_process.h"
#include "editor_ui.h"

namespace test_support {

class EditorProcess {
 public:
  struct Options {
    std::vector<std::string> arguments;  // after the program's name
    std::vector<std::string> set_env;    // on top of the bus and DISPLAY
    std::vector<std::string> unset_env;
    int stderr_fd = -1;  // -1: inherit
    std::vector<int> ignored_signals;  // as SpawnRequest
    bool own_process_group = false;
  };

  // Starts the editor; does not wait for its window.
  EditorProcess(const std::string& display, const Options& options);
  ~EditorProcess();
  EditorProcess(const EditorProcess&) = delete;
  EditorProcess& operator=(const EditorProcess&) = delete;

  pid_t pid() const { return editor_->pid(); }
  // The first control that matches, looked for again until `limit`.
  std::optional<UiControl> Find(const UiQuery& query, std::chrono::milliseconds limit);
  std::string Dump();
  std::optional<int> WaitForExit(std::chrono::milliseconds limit) {
    return editor_->WaitForExit(limit);
  }
  // SIGTERM, as a logout or the window's close button ends it; its wait status.
  int End(std::chrono::milliseconds grace) { return editor_->Stop(grace); }

 private:
  std::optional<std::string> RunTree(const std::vector<std::string>& arguments);

  std::string display_;
  SessionBus bus_;
  std::optional<ChildProcess> editor_;
};

// The parent of a process as /proc shows it; 0 when the process is gone.
pid_t ParentOf(pid_t pid);
// Whether the process exists and has not ended (a zombie has ended).
bool ProcessRuns(pid_t pid);

}  // namespace test_support
