/*
 * Runs the editor as a child on a private session bus and reads its controls by running the tree
 * script against its pid. The constructor merges the bus's environment, the display and the test's
 * options into one SpawnRequest; Find and Dump both go through RunTree. ParentOf and ProcessRuns
 * stand apart and read a process's state from /proc, whether or not it is a child.
 */
#include "editor_process.h"

#include <algorithm>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <map>
#include <sstream>

#include "eventually.h"

namespace test_support {

using namespace std::chrono_literals;

EditorProcess::EditorProcess(const std::string& display, const Options& options)
    : display_(display) {
  SpawnRequest request;
  request.argv = {EDITOR_PATH};
  request.argv.insert(request.argv.end(), options.arguments.begin(), options.arguments.end());
  request.set_env = bus_.Environment();
  request.set_env.insert(
      request.set_env.end(),
      {"DISPLAY=" + display_, "QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1", "QT_ACCESSIBILITY=1"});
  request.set_env.insert(request.set_env.end(), options.set_env.begin(), options.set_env.end());
  // The write journal goes to a folder of this run's own unless the test names one.
  const bool stateNamed =
      std::any_of(options.set_env.begin(), options.set_env.end(),
                  [](const std::string& e) { return e.rfind("XDG_STATE_HOME=", 0) == 0; });
  // This folder lies inside the bus's own, so it is removed together with it.
  if (!stateNamed) request.set_env.push_back("XDG_STATE_HOME=" + bus_.runtimeDir() + "/state");
  // An inherited address would lead the editor to the accessibility bus of the surrounding
  // desktop.
  request.unset_env = {"AT_SPI_BUS_ADDRESS"};
  request.unset_env.insert(request.unset_env.end(), options.unset_env.begin(),
                           options.unset_env.end());
  request.stderr_fd = options.stderr_fd;
  request.ignored_signals = options.ignored_signals;
  request.own_process_group = options.own_process_group;
  editor_.emplace(request);
}

EditorProcess::~EditorProcess() {
  // Members are destroyed after this body, so the editor ends while its bus still runs.
  if (editor_) editor_->Stop(3s);
}

std::optional<std::string> EditorProcess::RunTree(const std::vector<std::string>& arguments) {
  SpawnRequest request;
  // The first argument is the script's command and must be present; the pid goes right after it,
  // as in "find --pid 12 --name X".
  request.argv = {"/usr/bin/python3", UI_TREE_SCRIPT, arguments.front(), "--pid",
                  std::to_string(editor_->pid())};
  request.argv.insert(request.argv.end(), arguments.begin() + 1, arguments.end());
  request.set_env = bus_.Environment();
  request.set_env.push_back("DISPLAY=" + display_);
  // The Python variables could make the system interpreter load modules from elsewhere.
  request.unset_env = {"AT_SPI_BUS_ADDRESS", "PYTHONPATH", "PYTHONHOME"};
  return RunTool(request, 2 * kShowLimit);
}

std::optional<UiControl> EditorProcess::Find(const UiQuery& query,
                                             std::chrono::milliseconds limit) {
  return FindInTree([this](const auto& arguments) { return RunTree(arguments); }, query, limit);
}

std::string EditorProcess::Dump() {
  return RunTree({"dump"}).value_or("(no tree)");
}

pid_t ParentOf(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string text;
  if (!std::getline(stat, text)) return 0;
  // "PID (COMM) STATE PPID ...": the name may hold blanks and parentheses.
  const auto close = text.rfind(')');
  if (close == std::string::npos) return 0;
  std::istringstream rest(text.substr(close + 1));
  std::string state;
  pid_t parent = 0;
  // For "12 (a) b) S 7" the rest is " S 7", which gives state S and parent 7.
  rest >> state >> parent;
  return parent;
}

bool ProcessRuns(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string text;
  if (!std::getline(stat, text)) return false;
  const auto close = text.rfind(')');
  // The state letter follows the parenthesis and one blank; Z is a zombie and X a dead process.
  return close != std::string::npos && close + 2 < text.size() && text[close + 2] != 'Z' &&
         text[close + 2] != 'X';
}

}  // namespace test_support
