// The Windows editor (vantaru_editor.exe, built by scripts/build_windows.sh) and the Windows
// simulated game, both under Wine in one prefix on a private Xvfb: the Windows backends' own
// tests run there against the game, and with the game focused Alt+F1, pressed through XTest as a
// player's keyboard would, turns the editor's 精 lock on. The game's memory is read through
// /proc with the tests' own reader. Skips when the Windows build is missing.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "child_process.h"
#include "eventually.h"
#include "foreign_memory.h"
#include "wine_prefix.h"
#include "x_display_probe.h"
#include "xvfb_server.h"

#include <QFont>
#include <QFontInfo>
#include <QImage>
#include <QPainter>

// Xlib's macros clash with GoogleTest's names: it comes last.
#include <X11/Xlib.h>
#include <X11/keysym.h>

#include "xtest_keys.h"

namespace {

using namespace std::chrono_literals;
using test_support::kGameTitle;
namespace fs = std::filesystem;
using test_support::ChildProcess;
using test_support::Eventually;
using test_support::ForeignMemory;
using test_support::SpawnRequest;
using test_support::WinePrefix;
using test_support::XDisplayProbe;
using test_support::XvfbServer;

// Member 1's 精, maximum and current, as the game lays them out.
constexpr std::uint32_t kJingMaximum = 0xC04618 + 0x004;
constexpr std::uint32_t kJingCurrent = 0xC04618 + 0x154;

std::optional<std::string> WineLoader() {
  if (test_support::ProgramOnPath("wine64")) return std::string("wine64");
  if (access("/usr/lib/wine/wine64", X_OK) == 0) return std::string("/usr/lib/wine/wine64");
  return std::nullopt;
}

class WindowsEditorE2E : public testing::Test {
 protected:
  // Something these tests need is missing: a skip, or a failure where the run must check the
  // Windows build (VANTARU_WINDOWS_TESTS_REQUIRED=1, set by scripts/test.sh once it built it).
  static void Unavailable(const std::string& reason) {
    const char* required = std::getenv("VANTARU_WINDOWS_TESTS_REQUIRED");
    if (required != nullptr && std::string_view(required) == "1") {
      FAIL() << reason;
    } else {
      GTEST_SKIP() << reason;
    }
  }

  void SetUp() override {
    if (!XvfbServer::Installed()) Unavailable("Xvfb is not installed");
    if (!WineLoader()) Unavailable("Wine (wine64) is not installed");
    if (!fs::exists(WINDOWS_EDITOR_PATH)) {
      Unavailable(std::string("no Windows editor at ") + WINDOWS_EDITOR_PATH +
                  " (scripts/build_windows.sh builds it)");
    }
    if (!fs::exists(WINDOWS_SIM_PATH)) Unavailable("no Windows simulated game");
    if (const auto reason = WinePrefix::Unavailable()) Unavailable(*reason);
    if (IsSkipped() || HasFatalFailure()) return;
    xvfb = std::make_unique<XvfbServer>();
    prefix = std::make_unique<WinePrefix>();
    log = fs::path(prefix->path()).parent_path() / "wine.log";
    logFd = open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  }
  void TearDown() override {
    if (keys != nullptr) XCloseDisplay(keys);
    editor.reset();
    game.reset();
    prefix.reset();
    if (logFd >= 0) close(logFd);
  }

  std::vector<std::string> Environment() const {
    std::vector<std::string> env = prefix->Environment();
    env.push_back("DISPLAY=" + xvfb->display());
    return env;
  }

  // Starts a Windows program under Wine with its messages in the test's log (a Wine program's
  // standard error does not reach a terminal).
  ChildProcess Start(const std::vector<std::string>& argv,
                     const std::vector<std::string>& extraEnv = {}) {
    SpawnRequest request;
    request.argv = {*WineLoader()};
    request.argv.insert(request.argv.end(), argv.begin(), argv.end());
    request.set_env = Environment();
    request.set_env.insert(request.set_env.end(), extraEnv.begin(), extraEnv.end());
    request.stdout_fd = logFd;
    request.stderr_fd = logFd;
    return ChildProcess(request);
  }

  // The first viewable top-level window that passes the test, once it is there.
  std::optional<test_support::TopLevelWindow> WaitForWindow(
      const std::function<bool(const test_support::TopLevelWindow&)>& wanted,
      std::chrono::seconds limit) {
    XDisplayProbe probe(xvfb->display());
    std::optional<test_support::TopLevelWindow> found;
    Eventually(
        [&] {
          for (const auto& window : probe.TopLevelWindows()) {
            if (window.viewable && wanted(window)) found = window;
          }
          return found.has_value();
        },
        limit);
    return found;
  }

  // Presses the keys together and lets them go, through XTest, as a player's keyboard does.
  void Press(const std::vector<KeySym>& keySyms) { test_support::PressKeys(keys, keySyms, 60ms); }

  // Without a window manager Wine makes a window the foreground one when it is clicked (the X
  // focus alone leaves Windows' foreground window where it was). The click goes to the window's
  // left edge, which the editor's window leaves free.
  void Focus(Window window) {
    int x = 0, y = 0;
    Window child = 0;
    XTranslateCoordinates(keys, window, DefaultRootWindow(keys), 20, 200, &x, &y, &child);
    XTestFakeMotionEvent(keys, -1, x, y, 0);
    XTestFakeButtonEvent(keys, 1, True, 0);
    XTestFakeButtonEvent(keys, 1, False, 0);
    XSetInputFocus(keys, window, RevertToParent, CurrentTime);
    XSync(keys, False);
  }

  bool OpenKeyboard() {
    if (keys == nullptr) keys = XOpenDisplay(xvfb->display().c_str());
    return keys != nullptr;
  }

  std::string Log() const {
    std::ifstream in(log);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

  std::unique_ptr<XvfbServer> xvfb;
  std::unique_ptr<WinePrefix> prefix;
  fs::path log;
  int logFd = -1;
  std::optional<ChildProcess> game;
  std::optional<ChildProcess> editor;
  Display* keys = nullptr;  // the display's keyboard and mouse, through XTest
};

// The Windows backends' tests (link_windows_test.exe) against the Windows simulated game.
TEST_F(WindowsEditorE2E, TheWindowsBackendsPassTheirTestsUnderWine) {
  if (!fs::exists(WINDOWS_LINK_TEST_PATH)) {
    Unavailable(std::string("no ") + WINDOWS_LINK_TEST_PATH);
    return;
  }
  ChildProcess tests =
      Start({WINDOWS_LINK_TEST_PATH}, {std::string("VANTARU_SIM_EXE=Z:") + WINDOWS_SIM_PATH});
  const auto status = tests.WaitForExit(300s);
  ASSERT_TRUE(status.has_value()) << "the tests did not finish\n" << Log();
  EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << Log();
  std::string output = Log();
  EXPECT_NE(output.find("[  PASSED  ]"), std::string::npos) << output;
  // The Windows tests' own report, reworded where CTest would take it for this test's verdict.
  for (size_t at; (at = output.find("[  SKIPPED ]")) != std::string::npos;) {
    output.replace(at, 12, "(skipped under Wine)");
  }
  std::printf("%s\n", output.c_str());
}

// The Windows keyboard poll sees a key pressed into the game's window through XTest, as a
// player's key reaches it under Wine: the backends' test of it waits for F9 while this one
// focuses the game's window (which that test starts) and presses F9 there until it ends.
TEST_F(WindowsEditorE2E, TheKeyboardPollSeesKeysPressedInTheGamesWindow) {
  if (!fs::exists(WINDOWS_LINK_TEST_PATH)) {
    Unavailable(std::string("no ") + WINDOWS_LINK_TEST_PATH);
    return;
  }
  ChildProcess tests =
      Start({WINDOWS_LINK_TEST_PATH,
             "--gtest_filter=GameTest.AKeyPressedInTheGamesWindowIsSeenByThePoll"},
            {std::string("VANTARU_SIM_EXE=Z:") + WINDOWS_SIM_PATH, "VANTARU_XTEST_KEYS=1"});
  const auto gameWindow = WaitForWindow(
      [](const auto& w) { return w.wm_name == kGameTitle || w.net_wm_name == kGameTitle; }, 300s);
  ASSERT_TRUE(gameWindow.has_value()) << "no game window under Wine\n" << Log();
  ASSERT_TRUE(OpenKeyboard());
  std::optional<int> status;
  const auto deadline = std::chrono::steady_clock::now() + 180s;
  while (!(status = tests.WaitForExit(300ms)) && std::chrono::steady_clock::now() < deadline) {
    Focus(gameWindow->id);
    Press({XK_F9});
  }
  ASSERT_TRUE(status.has_value()) << "the poll's test did not finish\n" << Log();
  const std::string output = Log();
  EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << output;
  EXPECT_NE(output.find("[  PASSED  ] 1 test."), std::string::npos) << output;
}

// The height of the ink of `text` drawn by this (Linux) build's Qt in the face and pixel size.
int LinuxInkedHeight(const QString& text, const QString& family, int pixels) {
  QFont font(family);
  font.setPixelSize(pixels);
  QImage image(pixels * (text.size() + 2), pixels * 3, QImage::Format_RGB32);
  image.fill(Qt::white);
  {
    QPainter painter(&image);
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.drawText(image.rect(), Qt::AlignCenter, text);
  }
  int first = -1, last = -1;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      if (qGray(image.pixel(x, y)) >= 110) continue;
      if (first < 0) first = y;
      last = y;
      break;
    }
  }
  return first < 0 ? 0 : last - first + 1;
}

// Under Wine the Windows build once drew every value box empty and cut the top off every
// Chinese caption. The window's own test (window_text_windows_test.exe) draws the editor's window
// with the Windows code and measures it: the 精 box must hold its digits, and the first tab's
// caption must be as tall as this build draws it in the same face and size.
TEST_F(WindowsEditorE2E, ValueBoxesAndCaptionsDrawWholeUnderWine) {
  if (!fs::exists(WINDOWS_WINDOW_TEST_PATH)) {
    Unavailable(std::string("no ") + WINDOWS_WINDOW_TEST_PATH);
    return;
  }
  fs::remove(WINDOW_SCREENSHOT_PATH);
  ChildProcess tests = Start({WINDOWS_WINDOW_TEST_PATH, std::string("Z:") + WINDOW_SCREENSHOT_PATH});
  const auto status = tests.WaitForExit(300s);
  ASSERT_TRUE(status.has_value()) << "the window's test did not finish\n" << Log();
  const std::string output = Log();
  EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << output;
  const size_t at = output.find("caption: ");
  ASSERT_NE(at, std::string::npos) << output;
  const QStringList caption =
      QString::fromUtf8(output.substr(at + 9, output.find('\n', at) - at - 9)).split('|');
  ASSERT_EQ(caption.size(), 4) << output;
  const QString& family = caption[1];
  const int pixels = caption[2].toInt();
  const int inked = caption[3].toInt();
  ASSERT_GT(pixels, 0) << output;
  if (QFontInfo(QFont(family)).family() != family) {
    GTEST_SKIP() << "this system has no face " << family.toStdString() << " to compare with";
  }
  const int here = LinuxInkedHeight(caption[0], family, pixels);
  std::printf("caption %s in %s at %d px: %d rows inked under Wine, %d here\n",
              caption[0].toUtf8().constData(), family.toUtf8().constData(), pixels, inked, here);
  EXPECT_GE(inked, here - 1) << "the caption's rows are cut\n" << output;
  EXPECT_TRUE(fs::exists(WINDOW_SCREENSHOT_PATH));
  std::printf("screenshot: %s\n", WINDOW_SCREENSHOT_PATH);
}

TEST_F(WindowsEditorE2E, AltF1TurnsTheJingLockOnWithTheGameFocused) {
  game.emplace(Start({WINDOWS_SIM_PATH, "--running"}));
  const auto gameWindow = WaitForWindow(
      [](const auto& w) { return w.wm_name == kGameTitle || w.net_wm_name == kGameTitle; }, 300s);
  ASSERT_TRUE(gameWindow.has_value()) << "no game window under Wine\n" << Log();
  ASSERT_GT(gameWindow->net_wm_pid, 0);
  const ForeignMemory memory(static_cast<pid_t>(gameWindow->net_wm_pid));
  const std::int32_t maximum = memory.ReadInt32(kJingMaximum).value_or(0);
  ASSERT_GT(maximum, 0) << "cannot read the Wine process";

  editor.emplace(Start({WINDOWS_EDITOR_PATH}));
  const auto editorWindow =
      WaitForWindow([](const auto& w) { return w.res_name == "vantaru_editor.exe"; }, 120s);
  ASSERT_TRUE(editorWindow.has_value()) << "the editor's window did not appear\n" << Log();

  ASSERT_TRUE(OpenKeyboard());
  // The lock holds 精 at its maximum: a value lowered by hand goes back up. Press Alt+F1 with
  // the game in front until the editor has attached, renewed its hotkeys and turned the lock on.
  // Each press toggles the lock, so a press comes only after the lock was seen off.
  const auto held = [&] {
    if (!memory.WriteInt32(kJingCurrent, maximum / 2)) return false;
    return Eventually([&] { return memory.ReadInt32(kJingCurrent) == maximum; }, 2500ms);
  };
  const bool locked = Eventually(
      [&] {
        Focus(gameWindow->id);
        std::this_thread::sleep_for(1500ms);  // past the editor's next hotkey renewal
        Press({XK_Alt_L, XK_F1});
        return held();
      },
      90s);
  EXPECT_TRUE(locked) << "Alt+F1 never turned the 精 lock on\n" << Log();
  // The running game wears 精 down; between two lock ticks it may take one step off, never more.
  std::int32_t lowest = maximum;
  for (int i = 0; locked && i < 30; ++i) {
    lowest = std::min(lowest, memory.ReadInt32(kJingCurrent).value_or(0));
    std::this_thread::sleep_for(100ms);
  }
  EXPECT_GE(lowest, maximum - std::max(1, maximum / 50)) << "the lock let go";

  // A picture of the editor attached, for whoever reads the test's result.
  if (std::string(SCREEN_GRAB_PATH).empty()) return;
  SpawnRequest grab;
  grab.argv = {SCREEN_GRAB_PATH, SCREENSHOT_PATH};
  grab.set_env = {"DISPLAY=" + xvfb->display()};
  ChildProcess grabber(grab);
  const auto grabbed = grabber.WaitForExit(30s);
  EXPECT_TRUE(grabbed && WIFEXITED(*grabbed) && WEXITSTATUS(*grabbed) == 0);
  std::printf("screenshot: %s\n", SCREENSHOT_PATH);
}

}  // namespace
