/*
 * Drives the running editor as a user would: it finds controls through the accessibility tree and
 * clicks and types with xdotool. A lookup runs the tree script through RunCaptured, parses its
 * key=value lines into a UiControl, and that control's position then feeds Click. SessionBus has
 * to be up before the editor starts, and the EditorUi constructor returns only when both window
 * and tree have answered. RunTool and FindInTree offer the same steps to EditorProcess.
 */
#include "editor_ui.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>
#include <stdexcept>

#include "eventually.h"
#include "line_reader.h"
#include "x_display_probe.h"

namespace test_support {
namespace {

using namespace std::chrono_literals;

constexpr const char* kPython = "/usr/bin/python3";

// The status is the raw wait status, to be read with WIFEXITED and WEXITSTATUS.
struct Captured {
  int status = -1;
  std::string output;
};

// Runs a short-lived tool and collects its standard output; a tool that hangs is stopped.
std::optional<Captured> RunCaptured(const SpawnRequest& base, std::chrono::milliseconds limit) {
  int out[2];
  if (pipe2(out, O_CLOEXEC) != 0) return std::nullopt;
  SpawnRequest request = base;
  request.stdout_fd = out[1];
  std::optional<ChildProcess> tool;
  // A tool that cannot be started counts as no result, the same as one that runs out of time.
  try {
    tool.emplace(request);
  } catch (const std::exception&) {
    close(out[0]);
    close(out[1]);
    return std::nullopt;
  }
  // The tool must hold the only write end, or the read loop would never reach end of file.
  close(out[1]);
  Captured captured;
  char buffer[4096];
  // The pipe is read to its end first, so a talkative tool never blocks on a full pipe.
  for (ssize_t n; (n = read(out[0], buffer, sizeof buffer)) > 0;) captured.output.append(buffer, n);
  close(out[0]);
  const std::optional<int> status = tool->WaitForExit(limit);
  if (!status) {
    tool->Stop();
    return std::nullopt;
  }
  captured.status = *status;
  return captured;
}

// The exit code has a meaning only after a normal exit, so a tool killed by a signal counts as
// failed.
bool Succeeded(const std::optional<Captured>& run) {
  return run && WIFEXITED(run->status) && WEXITSTATUS(run->status) == 0;
}

// Splits each line at its first '=', so values may contain more of them, and skips lines without
// one. The text field has to come last, since it takes the rest of the output.
std::optional<UiControl> ParseFoundControl(const std::string& output) {
  UiControl control;
  std::map<std::string, std::string> fields;
  std::istringstream lines(output);
  std::string line;
  while (std::getline(lines, line)) {
    const auto equals = line.find('=');
    if (equals == std::string::npos) continue;
    const std::string key = line.substr(0, equals);
    if (key == "text") {
      // The text runs to the end of the output, line breaks included.
      const auto start = output.find("\ntext=");
      if (start != std::string::npos) fields[key] = output.substr(start + 6);
      break;
    }
    fields[key] = line.substr(equals + 1);
  }
  // Without an x the output describes no control.
  if (!fields.count("x")) return std::nullopt;
  control.x = std::atoi(fields["x"].c_str());
  control.y = std::atoi(fields["y"].c_str());
  control.width = std::atoi(fields["width"].c_str());
  control.height = std::atoi(fields["height"].c_str());
  control.showing = fields["showing"] == "1";
  // A "-" leaves checked unset, which keeps a control that has no check state apart from an
  // unchecked one.
  if (fields["checked"] != "-") control.checked = fields["checked"] == "1";
  control.role = fields["role"];
  control.name = fields["name"];
  // The separate flag tells an empty text from a control that has no text.
  if (fields["hastext"] == "1") control.text = fields["text"];
  return control;
}

}  // namespace

std::optional<std::string> RunTool(const SpawnRequest& request, std::chrono::milliseconds limit) {
  const std::optional<Captured> run = RunCaptured(request, limit);
  if (!Succeeded(run)) return std::nullopt;
  return run->output;
}

std::optional<UiControl> ParseUiControl(const std::string& output) {
  return ParseFoundControl(output);
}

// Each try runs the tree query afresh, 200 ms apart, because the control may appear later. A
// failed run counts as not found yet. Empty role and within are left out and so do not narrow the
// search.
std::optional<UiControl> FindInTree(
    const std::function<std::optional<std::string>(const std::vector<std::string>&)>& runTree,
    const UiQuery& query, std::chrono::milliseconds limit) {
  std::vector<std::string> arguments = {"find", "--name", query.name};
  if (!query.role.empty()) arguments.insert(arguments.end(), {"--role", query.role});
  if (!query.within.empty()) arguments.insert(arguments.end(), {"--within", query.within});
  std::optional<UiControl> found;
  Eventually(
      [&] {
        if (const auto output = runTree(arguments)) found = ParseUiControl(*output);
        return found.has_value();
      },
      limit, 200ms);
  return found;
}

SessionBus::SessionBus() {
  // mkdtemp writes the final name into this buffer, so it must be a writable array.
  char folder[] = "/tmp/vantaru-bus-XXXXXX";
  if (!mkdtemp(folder)) throw std::runtime_error("mkdtemp failed");
  runtimeDir_ = folder;
  int out[2];
  if (pipe2(out, O_CLOEXEC) != 0) throw std::runtime_error("pipe2 failed");
  SpawnRequest request;
  // The daemon prints its address to a descriptor given by number, so that descriptor must also be
  // in inherited_fds to survive exec.
  request.argv = {"dbus-daemon", "--session", "--nofork", "--nopidfile",
                  "--print-address=" + std::to_string(out[1])};
  request.set_env = {"XDG_RUNTIME_DIR=" + runtimeDir_};
  request.inherited_fds = {out[1]};
  try {
    daemon_.emplace(request);
  } catch (...) {
    close(out[0]);
    close(out[1]);
    throw;
  }
  // With this end closed here, a daemon that dies early gives the reader end of file.
  close(out[1]);
  LineReader reader(out[0]);
  const std::optional<std::string> line = reader.Next(kShowLimit);
  close(out[0]);
  if (!line || line->empty()) throw std::runtime_error("dbus-daemon gave no address");
  address_ = *line;
  // The accessibility bus starts on the first request for it. Asked for here, it is up before
  // the editor starts, so the editor registers its tree at once instead of on a later retry.
  SpawnRequest ask;
  ask.argv = {"dbus-send",     "--session",     "--dest=org.a11y.Bus",
              "--print-reply", "/org/a11y/bus", "org.a11y.Bus.GetAddress"};
  ask.set_env = Environment();
  // The result is ignored, so a missing accessibility service does not fail the constructor.
  RunCaptured(ask, kShowLimit);
}

// The daemon stops before its folder is removed, and the error code overload keeps the removal
// from throwing in a destructor.
SessionBus::~SessionBus() {
  if (daemon_) daemon_->Stop(2s);
  std::error_code ignored;
  std::filesystem::remove_all(runtimeDir_, ignored);
}

std::vector<std::string> SessionBus::Environment() const {
  return {"DBUS_SESSION_BUS_ADDRESS=" + address_, "XDG_RUNTIME_DIR=" + runtimeDir_};
}

// Returns the first reason the tests cannot run, or none. The import check comes last because it
// starts Python, the same interpreter that RunTree uses.
std::optional<std::string> EditorUi::Unavailable() {
  if (!ProgramOnPath("xdotool")) return "xdotool is not installed";
  if (!ProgramOnPath("dbus-daemon")) return "dbus-daemon is not installed";
  if (access(UI_TREE_SCRIPT, R_OK) != 0) return "the accessibility script is missing";
  SpawnRequest probe;
  probe.argv = {kPython, "-c", "import pyatspi"};
  if (!Succeeded(RunCaptured(probe, 20s))) return "python3-pyatspi is not installed";
  return std::nullopt;
}

EditorUi::EditorUi(const std::string& display, const std::string& stateFolder) : display_(display) {
  SpawnRequest request;
  request.argv = {EDITOR_PATH};
  request.set_env = bus_.Environment();
  // The xcb platform makes the editor an X11 client, so the display probe and xdotool can reach
  // its window.
  request.set_env.insert(
      request.set_env.end(),
      {"DISPLAY=" + display_, "QT_QPA_PLATFORM=xcb", "QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1",
       "QT_ACCESSIBILITY=1",
       "XDG_STATE_HOME=" + (stateFolder.empty() ? bus_.runtimeDir() + "/state" : stateFolder)});
  request.unset_env = {"AT_SPI_BUS_ADDRESS"};
  editor_.emplace(request);

  XDisplayProbe probe(display_);
  Eventually(
      [&] {
        for (const auto& w : probe.WindowsOf(editor_->pid())) {
          if (w.viewable) window_ = w.id;
        }
        return window_ != 0;
      },
      kLandLimit);
  if (window_ == 0) throw std::runtime_error("the editor's window did not show");
  // The tree answers once the program has registered with the accessibility bus.
  if (!Eventually(
          [&] {
            // One query per round is enough, as Eventually does the repeating.
            return RunTree({"find", "--name", "人物基本属性"}).has_value();
          },
          kLandLimit, 200ms)) {
    throw std::runtime_error("the editor's accessibility tree did not answer");
  }
  // xdotool sends its keys to the focused window, and without a window manager nothing else would
  // give the editor the focus.
  Xdotool({"windowfocus", "--sync", std::to_string(window_)});
}

EditorUi::~EditorUi() {
  if (editor_) editor_->Stop(3s);
}

std::optional<std::string> EditorUi::RunTree(const std::vector<std::string>& arguments) {
  SpawnRequest request;
  request.argv = {kPython, UI_TREE_SCRIPT};
  request.argv.insert(request.argv.end(), arguments.begin(), arguments.end());
  // Index 3 is just behind the script's command: python, script, "find", then "--pid" and the
  // number. An empty argument list would break this.
  request.argv.insert(request.argv.begin() + 3, {"--pid", std::to_string(editor_->pid())});
  request.set_env = bus_.Environment();
  request.set_env.push_back("DISPLAY=" + display_);
  request.unset_env = {"AT_SPI_BUS_ADDRESS", "PYTHONPATH", "PYTHONHOME"};
  const std::optional<Captured> run = RunCaptured(request, 2 * kShowLimit);
  if (!Succeeded(run)) return std::nullopt;
  return run->output;
}

std::optional<UiControl> EditorUi::Find(const UiQuery& query, std::chrono::milliseconds limit) {
  return FindInTree([this](const auto& arguments) { return RunTree(arguments); }, query, limit);
}

bool EditorUi::WaitUntilAttached() {
  return Find({kAttachedStatus, "label", ""}, kLandLimit).has_value();
}

bool EditorUi::ShowPage(const std::string& title) {
  const auto tab = Find({title, "page tab", ""});
  if (!tab || !Click(*tab)) return false;
  // The click returns before the editor has handled it, so the tab is looked up again until it
  // reports showing. The 0 ms limit leaves the waiting to the outer loop.
  return Eventually(
      [&] {
        const auto again = Find({title, "page tab", ""}, 0ms);
        return again && again->showing;
      },
      kShowLimit);
}

bool EditorUi::Click(const UiControl& control) {
  // A control without an area has no point to click.
  if (control.width <= 0 || control.height <= 0) return false;
  return Xdotool({"mousemove", "--sync", std::to_string(control.centreX()),
                  std::to_string(control.centreY()), "click", "1"})
      .has_value();
}

bool EditorUi::Click(const UiQuery& query) {
  const auto control = Find(query);
  return control && Click(*control);
}

// The click gives the field the focus and ctrl+a selects its content, so the typed text replaces
// the old value instead of adding to it. A failed step ends the sequence.
bool EditorUi::TypeInto(const UiQuery& query, const std::string& text) {
  if (!Click(query)) return false;
  return Xdotool({"key", "ctrl+a"}).has_value() &&
         Xdotool({"type", "--delay", "30", text}).has_value();
}

bool EditorUi::Keys(const std::vector<std::string>& keys) {
  std::vector<std::string> arguments = {"key", "--delay", "50"};
  arguments.insert(arguments.end(), keys.begin(), keys.end());
  return Xdotool(arguments).has_value();
}

// Only the display is needed here, not the session bus. A failed or timed-out run gives none,
// which the callers turn into false.
std::optional<std::string> EditorUi::Xdotool(const std::vector<std::string>& arguments) {
  SpawnRequest request;
  request.argv = {"xdotool"};
  request.argv.insert(request.argv.end(), arguments.begin(), arguments.end());
  request.set_env = {"DISPLAY=" + display_};
  const std::optional<Captured> run = RunCaptured(request, kShowLimit);
  if (!Succeeded(run)) return std::nullopt;
  return run->output;
}

std::string EditorUi::Dump() {
  return RunTree({"dump"}).value_or("(no tree)");
}

}  // namespace test_support
