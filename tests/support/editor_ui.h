// The running editor as a person at the screen sees it: started beside a test's own X server and
// D-Bus session, its controls found through the accessibility tree by the names a screen reader
// speaks (a box's label, a check box's caption, a group's title), clicked and typed into through
// XTest.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "child_process.h"
#include "eventually.h"

namespace test_support {

// The status line's text once the editor has attached to the supported game.
inline constexpr char kAttachedStatus[] = "Vantaru三V1.04版本运行中";

// One control as the accessibility tree describes it; coordinates are the screen's.
struct UiControl {
  std::string name;
  std::string role;  // AT-SPI role name: "text", "check box", "push button", "combo box", ...
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  bool showing = false;
  std::optional<std::string> text;  // a text box's contents
  std::optional<bool> checked;      // a check box's state
  int centreX() const { return x + width / 2; }
  int centreY() const { return y + height / 2; }
};

// Where to look for a control: its accessible name, and optionally its role and the title of
// the group box around it (names repeat across groups: "是否全员锁定", "精").
struct UiQuery {
  std::string name;
  std::string role;
  std::string within;
};

// A D-Bus session bus of the test's own; the accessibility bus starts on it when asked for.
class SessionBus {
 public:
  SessionBus();  // throws std::runtime_error when dbus-daemon does not come up
  ~SessionBus();
  SessionBus(const SessionBus&) = delete;
  SessionBus& operator=(const SessionBus&) = delete;
  const std::string& address() const { return address_; }
  // The bus's own runtime folder: the accessibility bus puts its socket there, so tests that
  // run side by side (or in other sessions of the same user) never share one.
  const std::string& runtimeDir() const { return runtimeDir_; }
  // The environment entries every program on this bus gets.
  std::vector<std::string> Environment() const;

 private:
  std::string runtimeDir_;
  std::optional<ChildProcess> daemon_;
  std::string address_;
};

// Runs a short-lived tool (the tree script, xdotool); its standard output when it exited with
// 0 within `limit`, else none (a tool that hangs is stopped).
std::optional<std::string> RunTool(const SpawnRequest& request, std::chrono::milliseconds limit);
// One control as the tree script's "find" prints it.
std::optional<UiControl> ParseUiControl(const std::string& output);
// The first control matching the query, asked of the tree script (run by `runTree`) again
// until `limit`.
std::optional<UiControl> FindInTree(
    const std::function<std::optional<std::string>(const std::vector<std::string>&)>& runTree,
    const UiQuery& query, std::chrono::milliseconds limit);

class EditorUi {
 public:
  // Why the editor cannot be driven here (a tool missing), or none when it can. Tests skip with
  // this reason.
  static std::optional<std::string> Unavailable();

  // Starts the editor on the display, on a session bus of its own, with its accessibility tree
  // exposed, and waits until its window shows and its tree answers. Throws std::runtime_error
  // when it does not come up.
  // The editor keeps its write journal under `stateFolder` (XDG_STATE_HOME); by default a
  // folder of this run's own, so no test reads another's journal or leaves one behind.
  explicit EditorUi(const std::string& display, const std::string& stateFolder = "");
  ~EditorUi();
  EditorUi(const EditorUi&) = delete;
  EditorUi& operator=(const EditorUi&) = delete;

  pid_t pid() const { return editor_->pid(); }
  // Asks the editor to end (SIGTERM) and waits up to `grace` before killing it; its wait status.
  int End(std::chrono::milliseconds grace) { return editor_->Stop(grace); }
  unsigned long window() const { return window_; }

  // The first showing control that matches (or a hidden one when none shows), looked for again
  // until `limit`; none when there is none.
  std::optional<UiControl> Find(const UiQuery& query, std::chrono::milliseconds limit = kShowLimit);

  // Waits until the status line says the editor has attached to the game. An action whose
  // control fires only on a change (choosing a list row) must wait for this: a row chosen
  // before the attach reads nothing, and choosing it again is no change.
  bool WaitUntilAttached();
  // Opens the tab page with that title.
  bool ShowPage(const std::string& title);
  // A left click in the middle of the control.
  bool Click(const UiControl& control);
  bool Click(const UiQuery& query);
  // Clicks into the box, selects all its text and types the new text, as a user replaces a value.
  bool TypeInto(const UiQuery& query, const std::string& text);
  // Keys for xdotool's "key" command, e.g. {"Down", "Return"}, to the focused control.
  bool Keys(const std::vector<std::string>& keys);
  // Runs xdotool on the test's display; its standard output, or none when it failed.
  std::optional<std::string> Xdotool(const std::vector<std::string>& arguments);
  // The whole tree, one node a line, for a failure message.
  std::string Dump();

 private:
  std::optional<std::string> RunTree(const std::vector<std::string>& arguments);

  std::string display_;
  SessionBus bus_;
  std::optional<ChildProcess> editor_;
  unsigned long window_ = 0;
};

}  // namespace test_support
