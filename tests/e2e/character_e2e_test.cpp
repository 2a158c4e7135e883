// The road of one edit, end to end: the editor and the simulated game run as real processes on a
// private Xvfb; the test works the editor's window as a user would (xdotool drives the X server
// through XTest) and reads the result from the game's memory with its own reader.
//
// X tells nothing about the widgets inside a Qt window, so the test finds them on a copy of the
// editor's window built here from the same code, on the same display (same fonts, same style),
// and checks that the copy has the editor window's size before it trusts the copy's layout.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QComboBox>
#include <QPoint>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/editor.h"
#include "child_process.h"
#include "eventually.h"
#include "fake_game_memory.h"
#include "fake_keyboard.h"
#include "fake_window_list.h"
#include "foreign_memory.h"
#include "pages/character/character_group.h"
#include "recording_prompt_sounds.h"
#include "shell/value_box.h"
#include "sim_process.h"
#include "x_display_probe.h"
#include "xvfb_server.h"

namespace {

using namespace std::chrono_literals;
using test_support::ChildProcess;
using test_support::Eventually;
using test_support::ForeignMemory;
using test_support::SimProcess;
using test_support::SpawnRequest;
using test_support::XDisplayProbe;
using test_support::XvfbServer;

// Member 2's 精, current value: the second member record, field 0x154.
constexpr std::uint32_t kMemberTwoJing = 0xC04618 + 0x580 + 0x154;

class SilentMessages final : public MessagePresenter {
 public:
  void Show(const QString&, const QString&) override {}
};

// Where a user would click, in the editor window's own coordinates.
struct Targets {
  QPoint memberSelector;
  QPoint upperJingBox;
  QSize windowSize;
};

// The editor's window built in-process as the program builds it, on fakes, never mapped.
Targets FindTargetsOnTheSameWindow() {
  EditorBackends backends;
  backends.memory = std::make_unique<FakeGameMemory>();
  backends.windows = std::make_unique<FakeWindowList>();
  backends.keyboard = std::make_unique<FakeKeyboard>();
  backends.sounds = std::make_unique<RecordingPromptSounds>();
  backends.messages = std::make_unique<SilentMessages>();
  Editor editor(std::move(backends));
  MainWindow& window = editor.window();
  window.watcherTimer().setPeriod(0);
  const CharacterPages& pages = editor.characterPages();
  window.setAttribute(Qt::WA_DontShowOnScreen);
  window.show();
  QApplication::processEvents();

  const auto centre = [&](QWidget* widget) {
    return widget->mapTo(&window, widget->rect().center());
  };
  return {centre(pages.character->memberSelector()),
          centre(pages.character->box(CharacterBox::JingCurrent)), window.size()};
}

class CharacterE2E : public testing::Test {
 protected:
  void SetUp() override {
    if (!XvfbServer::Installed()) GTEST_SKIP() << "Xvfb is not installed";
    if (!test_support::ProgramOnPath("xdotool")) GTEST_SKIP() << "xdotool is not installed";
    xvfb = std::make_unique<XvfbServer>();
    setenv("DISPLAY", xvfb->display().c_str(), 1);
    qputenv("QT_QPA_PLATFORM", "xcb");
    app = std::make_unique<QApplication>(argc, argv);
  }
  void TearDown() override {
    editor.reset();
    app.reset();
    unsetenv("DISPLAY");
  }

  void StartEditor() {
    SpawnRequest request;
    request.argv = {EDITOR_PATH};
    request.set_env = {"DISPLAY=" + xvfb->display(), "QT_QPA_PLATFORM=xcb"};
    editor.emplace(request);
  }

  // The editor's top-level window once it is shown.
  unsigned long EditorWindow() {
    XDisplayProbe probe(xvfb->display());
    unsigned long window = 0;
    Eventually(
        [&] {
          for (const auto& w : probe.WindowsOf(editor->pid())) {
            if (w.viewable) window = w.id;
          }
          return window != 0;
        },
        test_support::kShowLimit);
    return window;
  }

  // Runs xdotool on the test's display; its standard output, or none when it failed.
  std::optional<std::string> Xdotool(const std::vector<std::string>& arguments) {
    int out[2];
    if (pipe2(out, O_CLOEXEC) != 0) return std::nullopt;
    SpawnRequest request;
    request.argv = {"xdotool"};
    request.argv.insert(request.argv.end(), arguments.begin(), arguments.end());
    request.set_env = {"DISPLAY=" + xvfb->display()};
    request.stdout_fd = out[1];
    ChildProcess tool(request);
    close(out[1]);
    // Its few lines fit in the pipe; a tool that hangs is stopped rather than waited for.
    std::optional<int> status = tool.WaitForExit(test_support::kShowLimit);
    if (!status) tool.Stop();
    std::string text;
    char buffer[256];
    for (ssize_t n; (n = read(out[0], buffer, sizeof buffer)) > 0;) text.append(buffer, n);
    close(out[0]);
    if (!status || !WIFEXITED(*status) || WEXITSTATUS(*status) != 0) return std::nullopt;
    return text;
  }

  std::optional<QSize> WindowSize(unsigned long window) {
    const auto shell = Xdotool({"getwindowgeometry", "--shell", std::to_string(window)});
    if (!shell) return std::nullopt;
    std::map<std::string, int> values;
    std::istringstream lines(*shell);
    for (std::string line; std::getline(lines, line);) {
      const auto equals = line.find('=');
      if (equals != std::string::npos) {
        values[line.substr(0, equals)] = std::atoi(line.c_str() + equals + 1);
      }
    }
    return QSize(values["WIDTH"], values["HEIGHT"]);
  }

  bool ClickAt(unsigned long window, QPoint point) {
    return Xdotool({"mousemove", "--window", std::to_string(window), std::to_string(point.x()),
                    std::to_string(point.y()), "click", "1"})
        .has_value();
  }

  int argc = 1;
  char name[16] = "character_e2e";
  char* argv[2] = {name, nullptr};
  std::unique_ptr<XvfbServer> xvfb;
  std::unique_ptr<QApplication> app;
  std::optional<ChildProcess> editor;
};

TEST_F(CharacterE2E, TypingIntoTheUpperJingBoxOfMemberTwoWritesTheGame) {
  SimProcess sim({}, xvfb->display());
  const ForeignMemory game(sim.pid());
  ASSERT_NE(game.ReadInt32(kMemberTwoJing).value_or(999), 999);
  StartEditor();
  const unsigned long window = EditorWindow();
  ASSERT_NE(window, 0u) << "the editor's window did not show";

  const Targets targets = FindTargetsOnTheSameWindow();
  ASSERT_EQ(WindowSize(window), targets.windowSize)
      << "the copy of the window no longer matches the editor's start-up";

  // The keys go where the X focus is; without a window manager the test gives it.
  ASSERT_TRUE(Xdotool({"windowfocus", "--sync", std::to_string(window)}));
  // Member 2 in "人物": open the list, one down, take it.
  ASSERT_TRUE(ClickAt(window, targets.memberSelector));
  ASSERT_TRUE(Xdotool({"key", "--delay", "50", "Down", "Return"}));

  // Edits reach the member chosen once a character refresh has run (one a second, after the
  // editor has attached), so the typing is repeated until it lands or the time is up.
  const bool written = Eventually(
      [&] {
        ClickAt(window, targets.upperJingBox);
        Xdotool({"key", "ctrl+a"});
        Xdotool({"type", "--delay", "30", "999"});
        return Eventually([&] { return game.ReadInt32(kMemberTwoJing) == 999; }, 1500ms);
      },
      test_support::kLandLimit);
  EXPECT_TRUE(written) << "member 2's 精 reads " << game.ReadInt32(kMemberTwoJing).value_or(-1);
}

}  // namespace
