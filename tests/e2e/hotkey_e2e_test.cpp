// Hotkeys from end to end: the editor and the simulated game as separate processes on a private
// Xvfb, keys pressed through XTest as a player's keyboard would, the effect read from the game's
// memory with the tests' own reader. Xvfb has no window manager: the focus is set by hand.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <functional>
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

// The game's layout, as the game's documentation gives it.
constexpr std::uint32_t kMemberRecords = 0xC04618;
constexpr std::uint32_t kLevel = 0x000;
constexpr std::uint32_t kJingMaximum = 0x004, kJingCurrent = 0x154;
constexpr std::uint32_t kQiMaximum = 0x008, kQiCurrent = 0x158;
constexpr std::uint32_t kShenMaximum = 0x00C, kShenCurrent = 0x15C;
constexpr std::uint32_t kFavourValues = 0xC04334;  // members 1..5, then the companion
constexpr std::uint32_t kLeaderIndex = 0xC10CC8;

std::uint32_t FirstMember(std::uint32_t field) {
  return kMemberRecords + field;
}
std::uint32_t Favour(int k) {
  return kFavourValues + 4 * static_cast<std::uint32_t>(k);
}

class HotkeyE2E : public testing::Test {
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
            if (window.viewable) {
              editorWindow = window.id;
              return true;
            }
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

  void FocusGame() { ASSERT_EQ(sim->Command("focus"), "ok"); }
  void FocusEditor() {
    XSetInputFocus(keyboard, editorWindow, RevertToParent, CurrentTime);
    XSync(keyboard, False);
  }
  // Holds the keys down together for a few tens of milliseconds, as a quick player would.
  void Press(const std::vector<KeySym>& keys) { test_support::PressKeys(keyboard, keys, 40ms); }
  std::int32_t Read(std::uint32_t address) { return game->ReadInt32(address).value_or(-1); }

  std::unique_ptr<XvfbServer> xvfb;
  Display* keyboard = nullptr;
  std::unique_ptr<SimProcess> sim;
  std::unique_ptr<ForeignMemory> game;
  int quiet = -1;
  std::optional<ChildProcess> editor;
  unsigned long editorWindow = 0;
};

TEST_F(HotkeyE2E, KeysWorkWhileTheGameHasTheFocusAndNotOtherwise) {
  // Ctrl+6 (member 2's favour button) does the same each time: press it until the editor has
  // attached and renewed its hotkeys with the game in front.
  for (int k = 0; k < 6; ++k) ASSERT_TRUE(game->WriteInt32(Favour(k), 7));
  ASSERT_TRUE(Eventually(
      [&] {
        FocusGame();
        Press({XK_Control_L, XK_6});
        return Eventually([&] { return Read(Favour(1)) == 255; }, 1200ms);
      },
      test_support::kLandLimit))
      << "Ctrl+6 never reached the game";
  EXPECT_EQ(Read(Favour(0)), 7);  // members 1 and 5 are nobody's favourite
  EXPECT_EQ(Read(Favour(2)), 100);
  EXPECT_EQ(Read(Favour(3)), 100);
  EXPECT_EQ(Read(Favour(4)), 7);
  EXPECT_EQ(Read(Favour(5)), 100);

  // The other hotkeys of the character subsystem. The locks hold the first member's values
  // (the one chosen in "人物"): a value lowered by hand goes back up.
  const auto heldAtMaximum = [&](std::uint32_t maximum, std::uint32_t current) {
    return [=, this] {
      const std::int32_t top = Read(FirstMember(maximum));
      if (!game->WriteInt32(FirstMember(current), top / 2)) return false;
      return Eventually([&] { return Read(FirstMember(current)) == top; },
                        test_support::kShowLimit);
    };
  };
  const struct {
    const char* what;
    std::vector<KeySym> keys;
    std::function<void()> before;
    std::function<bool()> done;
  } hotkeys[] = {
      {"Shift+6, member 3's favour",
       {XK_Shift_L, XK_6},
       [] {},
       [&] { return Read(Favour(2)) == 255 && Read(Favour(1)) == 100; }},
      {"Alt+7, member 4's favour",
       {XK_Alt_L, XK_7},
       [] {},
       [&] { return Read(Favour(3)) == 255 && Read(Favour(2)) == 100; }},
      {"Ctrl+7, the companion's favour",
       {XK_Control_L, XK_7},
       [] {},
       [&] { return Read(Favour(5)) == 255 && Read(Favour(3)) == 100; }},
      {"Shift+7, next leader",
       {XK_Shift_L, XK_7},
       [&] { game->WriteInt32(kLeaderIndex, 0); },
       [&] { return Read(kLeaderIndex) == 1; }},
      {"Alt+F1, the 精 lock", {XK_Alt_L, XK_F1}, [] {}, heldAtMaximum(kJingMaximum, kJingCurrent)},
      {"Ctrl+F1, the 气 lock", {XK_Control_L, XK_F1}, [] {}, heldAtMaximum(kQiMaximum, kQiCurrent)},
      {"Shift+F1, the 神 lock",
       {XK_Shift_L, XK_F1},
       [] {},
       heldAtMaximum(kShenMaximum, kShenCurrent)},
      {"Alt+3, the level-past-100 lock",
       {XK_Alt_L, XK_3},
       [&] { ASSERT_EQ(sim->Command("level100 0"), "ok"); },
       [&] {
         return Eventually([&] { return Read(FirstMember(kLevel)) == 99; },
                           test_support::kShowLimit);
       }},
  };
  for (const auto& hotkey : hotkeys) {
    SCOPED_TRACE(hotkey.what);
    hotkey.before();
    Press(hotkey.keys);
    EXPECT_TRUE(Eventually(hotkey.done, test_support::kShowLimit));
  }

  // With the editor's own window in front, once a renewal has passed, the same keys do
  // nothing: Alt+F1 would switch the 精 lock off, Shift+7 change the leader.
  // The renewal runs with the character refresh, once a second, so a loaded machine may take
  // a few seconds: Ctrl+6 is pressed until it stops acting.
  FocusEditor();
  ASSERT_TRUE(Eventually(
      [&] {
        if (!game->WriteInt32(Favour(1), 7)) return false;
        Press({XK_Control_L, XK_6});
        return !Eventually([&] { return Read(Favour(1)) == 255; }, 1500ms);
      },
      test_support::kLandLimit))
      << "the hotkeys stayed on with the editor in front";
  Press({XK_Alt_L, XK_F1});
  Press({XK_Shift_L, XK_7});
  const std::int32_t jingMaximum = Read(FirstMember(kJingMaximum));
  ASSERT_TRUE(game->WriteInt32(FirstMember(kJingCurrent), 3));
  EXPECT_TRUE(Eventually([&] { return Read(FirstMember(kJingCurrent)) == jingMaximum; },
                         test_support::kShowLimit))
      << "the 精 lock was switched off";
  EXPECT_EQ(Read(kLeaderIndex), 1) << "the leader was changed";
}

}  // namespace
