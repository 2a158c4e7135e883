// The movement constants from end to end: the editor and the simulated game as separate
// processes on a private Xvfb; the "-" and "=" hotkeys pressed through XTest step and reset the
// protagonist's speeds, and the test reads the floats from the game with its own reader.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "child_process.h"
#include "eventually.h"
#include "foreign_memory.h"
#include "sim_process.h"
#include "x_display_probe.h"
#include "xvfb_server.h"

// Xlib's macros clash with GoogleTest's names: it comes last.
#include <X11/Xlib.h>
#include <X11/keysym.h>

#include "xtest_keys.h"

namespace {

using namespace std::chrono_literals;
using test_support::ChildProcess;
using test_support::Eventually;
using test_support::ForeignMemory;
using test_support::SimProcess;
using test_support::SpawnRequest;
using test_support::XDisplayProbe;
using test_support::XvfbServer;

// The role constants table as the game's documentation gives it: constant k is the float at
// 0x58B260 + 0x14 (k - 1); 20 is the protagonist's walking speed, 21 his running speed.
constexpr std::uint32_t kWalkingSpeed = 0x58B260 + 0x14 * 19;
constexpr std::uint32_t kRunningSpeed = 0x58B3F0;

class RoleConstantsE2E : public testing::Test {
 protected:
  void SetUp() override {
    if (!XvfbServer::Installed()) GTEST_SKIP() << "Xvfb is not installed";
    xvfb = std::make_unique<XvfbServer>();
    keyboard = XOpenDisplay(xvfb->display().c_str());
    ASSERT_NE(keyboard, nullptr);
    sim = std::make_unique<SimProcess>(std::vector<std::string>{}, xvfb->display());
    game = std::make_unique<ForeignMemory>(sim->pid());

    SpawnRequest request;
    request.argv = {EDITOR_PATH};
    request.set_env = {"DISPLAY=" + xvfb->display(), "QT_QPA_PLATFORM=xcb"};
    request.unset_env = {"WAYLAND_DISPLAY"};
    quiet = open("/dev/null", O_WRONLY | O_CLOEXEC);
    request.stdout_fd = quiet;
    request.stderr_fd = quiet;
    editor.emplace(request);

    XDisplayProbe probe(xvfb->display());
    ASSERT_TRUE(Eventually(
        [&] {
          for (const auto& window : probe.WindowsOf(editor->pid())) {
            if (window.viewable) return true;
          }
          return false;
        },
        test_support::kLandLimit))
        << "the editor's window did not appear";
  }
  void TearDown() override {
    editor.reset();
    sim.reset();
    if (keyboard) XCloseDisplay(keyboard);
    if (quiet >= 0) close(quiet);
  }

  // Holds the keys down together for a few tens of milliseconds, as a quick player would.
  void Press(const std::vector<KeySym>& keys) { test_support::PressKeys(keyboard, keys, 40ms); }
  float ReadFloat(std::uint32_t address) { return game->ReadFloat(address).value_or(-999.0f); }

  std::unique_ptr<XvfbServer> xvfb;
  Display* keyboard = nullptr;
  std::unique_ptr<SimProcess> sim;
  std::unique_ptr<ForeignMemory> game;
  int quiet = -1;
  std::optional<ChildProcess> editor;
};

TEST_F(RoleConstantsE2E, TheMinusAndEqualsKeysStepAndResetTheProtagonistsSpeeds) {
  EXPECT_EQ(ReadFloat(kWalkingSpeed), 100.0f);
  EXPECT_EQ(ReadFloat(kRunningSpeed), 200.0f);
  // Ctrl+= puts the running speed back to 200 each time: press it until the editor has attached
  // and renewed its hotkeys with the game in front.
  ASSERT_TRUE(game->WriteFloat(kRunningSpeed, 150.0f));
  ASSERT_TRUE(Eventually(
      [&] {
        EXPECT_EQ(sim->Command("focus"), "ok");
        Press({XK_Control_L, XK_equal});
        return Eventually([&] { return ReadFloat(kRunningSpeed) == 200.0f; }, 1200ms);
      },
      test_support::kLandLimit))
      << "Ctrl+= never reached the game";
  EXPECT_EQ(game->ReadBytes(kRunningSpeed, 4), (std::vector<std::uint8_t>{0x00, 0x00, 0x48, 0x43}));

  // The step box holds 30 at start-up; steps start from the whole part of the speed.
  const struct {
    const char* what;
    KeySym modifier;
    KeySym key;
    float before;
    std::uint32_t address;
    float after;
  } steps[] = {
      {"Shift+-, 走＋", XK_Shift_L, XK_minus, 100.7f, kWalkingSpeed, 130.0f},
      {"Alt+-, 走－", XK_Alt_L, XK_minus, 100.7f, kWalkingSpeed, 70.0f},
      {"Ctrl+-, 走原", XK_Control_L, XK_minus, 55.0f, kWalkingSpeed, 100.0f},
      {"Shift+=, 跑＋", XK_Shift_L, XK_equal, 200.0f, kRunningSpeed, 230.0f},
      {"Alt+=, 跑－", XK_Alt_L, XK_equal, 200.0f, kRunningSpeed, 170.0f},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.what);
    ASSERT_TRUE(game->WriteFloat(step.address, step.before));
    Press({step.modifier, step.key});
    EXPECT_TRUE(
        Eventually([&] { return ReadFloat(step.address) == step.after; }, test_support::kShowLimit))
        << ReadFloat(step.address);
  }
}

}  // namespace
