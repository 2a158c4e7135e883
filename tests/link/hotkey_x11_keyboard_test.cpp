// The X11 keyboard against a private Xvfb: keys pressed through the test's own XTest
// connection must show in the key states, and the keyboard's own presses must reach the server.
#include "link/os/linux/x11_keyboard.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <chrono>
#include <functional>
#include <memory>
#include <thread>

#include "eventually.h"
#include "link/hotkeys.h"
#include "xvfb_server.h"

// Xlib's macros (Status, None, True, ...) clash with Qt and GoogleTest: it comes last.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace {

using test_support::XvfbServer;

// The server handles input from other clients in its own time: wait for what must come.
bool WaitFor(const std::function<bool()>& done) {
  return test_support::Eventually(done, std::chrono::seconds(3), std::chrono::milliseconds(2));
}

class X11KeyboardTest : public testing::Test {
 protected:
  void SetUp() override {
    if (!XvfbServer::Installed()) GTEST_SKIP() << "Xvfb is not installed";
    xvfb = std::make_unique<XvfbServer>();
    tester = XOpenDisplay(xvfb->display().c_str());
    ASSERT_NE(tester, nullptr);
  }
  void TearDown() override {
    keyboard.reset();  // before the server goes
    if (tester) XCloseDisplay(tester);
  }
  std::unique_ptr<X11Keyboard>& Open(
      X11Keyboard::Listening listening = X11Keyboard::Listening::RawEvents) {
    keyboard = std::make_unique<X11Keyboard>(xvfb->display(), listening);
    return keyboard;
  }

  // The test's own hand on the keyboard.
  void Key(KeySym keysym, bool down) {
    XTestFakeKeyEvent(tester, XKeysymToKeycode(tester, keysym), down ? True : False, CurrentTime);
    XSync(tester, False);
  }
  bool ServerHasDown(KeySym keysym) {
    char keys[32];
    XQueryKeymap(tester, keys);
    const KeyCode code = XKeysymToKeycode(tester, keysym);
    return (keys[code / 8] >> (code % 8)) & 1;
  }
  // Samples until the virtual key's state has all the bits asked for; the states seen on the
  // way are or-ed together in `seen`.
  bool SampleUntil(int virtualKey, int16_t bits, int16_t* seen = nullptr) {
    int16_t all = 0;
    const bool found = WaitFor([&] {
      keyboard->Sample(states);
      all = static_cast<int16_t>(all | states[static_cast<size_t>(virtualKey)]);
      return (all & bits) == bits;
    });
    if (seen) *seen = all;
    return found;
  }

  std::unique_ptr<XvfbServer> xvfb;
  Display* tester = nullptr;
  std::unique_ptr<X11Keyboard> keyboard;
  KeyStateSource::States states{};
};

TEST_F(X11KeyboardTest, KeysOfTheHotkeysAndModifiersShowAsTheirVirtualKeys) {
  Open();
  keyboard->Sample(states);  // starts listening
  ASSERT_TRUE(keyboard->ListensToRawEvents());
  const struct {
    int virtualKey;
    KeySym keysym;
  } keys[] = {
      {kVkF1, XK_F1},
      {kVkF1 + 11, XK_F12},
      {'0', XK_0},
      {'9', XK_9},
      {'A', XK_a},
      {'Z', XK_z},
      {kVkOemMinus, XK_minus},
      {kVkOemPlus, XK_equal},
      {kVkShift, XK_Shift_L},
      {kVkShift, XK_Shift_R},
      {kVkControl, XK_Control_L},
      {kVkControl, XK_Control_R},
      {kVkMenu, XK_Alt_L},
      {kVkLeftWin, XK_Super_L},
      {kVkSpace, XK_space},
  };
  for (const auto& key : keys) {
    SCOPED_TRACE(XKeysymToString(key.keysym));
    Key(key.keysym, true);
    int16_t seen = 0;
    EXPECT_TRUE(SampleUntil(key.virtualKey, kKeyDown | kKeyPressedSince, &seen));
    keyboard->Sample(states);
    EXPECT_EQ(states[static_cast<size_t>(key.virtualKey)], kKeyDown);  // held: no new press
    Key(key.keysym, false);
    EXPECT_TRUE(WaitFor([&] {
      keyboard->Sample(states);
      return states[static_cast<size_t>(key.virtualKey)] == 0;
    }));
  }
}

TEST_F(X11KeyboardTest, TapShorterThanOneSampleIsSeen) {
  Open();
  keyboard->Sample(states);
  Key(XK_F1, true);
  Key(XK_F1, false);
  ASSERT_FALSE(ServerHasDown(XK_F1));  // a keymap sample now would find nothing
  EXPECT_TRUE(SampleUntil(kVkF1, kKeyPressedSince));
  int16_t later = 0;
  ASSERT_TRUE(WaitFor([&] {
    keyboard->Sample(states);
    later = static_cast<int16_t>(later | states[kVkF1]);
    return states[kVkF1] == 0;
  }));
  EXPECT_EQ(later & kKeyPressedSince, 0);  // one press, seen once
}

TEST_F(X11KeyboardTest, TapWithAltHeldFiresAltHotkeyOnce) {
  Open();
  HotkeyTable table{*keyboard};
  int runs = 0;
  table.RegisterHotkey([&](int32_t) { ++runs; }, kVkF1, kModAlt);
  table.Poll();
  Key(XK_Alt_L, true);
  Key(XK_F1, true);
  Key(XK_F1, false);
  ASSERT_TRUE(WaitFor([&] {
    table.Poll();
    QCoreApplication::sendPostedEvents();
    return runs > 0;
  }));
  table.Poll();
  QCoreApplication::sendPostedEvents();
  EXPECT_EQ(runs, 1);
  Key(XK_Alt_L, false);
}

TEST_F(X11KeyboardTest, RawEventsAreAnnouncedSoTheHotkeyFiresWithoutPolling) {
  Open();
  HotkeyTable table{*keyboard};
  int runs = 0;
  table.RegisterHotkey([&](int32_t) { ++runs; }, kVkF1, kModAlt);
  table.Poll();  // starts listening, then waits for the server's news
  ASSERT_TRUE(keyboard->AnnouncesChanges());
  ASSERT_TRUE(table.waitingForKeys());
  ASSERT_EQ(table.pollTimer()->period(), 0);
  Key(XK_Alt_L, true);
  Key(XK_F1, true);
  Key(XK_F1, false);
  // Only the event loop runs: nobody polls the table.
  EXPECT_TRUE(WaitFor([&] {
    QCoreApplication::processEvents();
    return runs > 0;
  }));
  Key(XK_Alt_L, false);
  EXPECT_TRUE(WaitFor([&] {
    QCoreApplication::processEvents();
    return table.waitingForKeys();
  }));
  EXPECT_EQ(runs, 1);

  keyboard->Pause();
  EXPECT_FALSE(keyboard->AnnouncesChanges());
}

TEST_F(X11KeyboardTest, WithoutRawEventsOrWithoutAListenerNothingIsAnnounced) {
  Open(X11Keyboard::Listening::QueryKeymap);
  keyboard->SetChangeAnnouncement([] {});
  keyboard->Sample(states);
  EXPECT_FALSE(keyboard->AnnouncesChanges());
  Open();
  keyboard->Sample(states);
  EXPECT_FALSE(keyboard->AnnouncesChanges());  // nobody to tell
}

TEST_F(X11KeyboardTest, WhilePausedNothingIsHeardButHeldKeysShowAfterwards) {
  Open();
  keyboard->Sample(states);
  keyboard->Pause();
  Key(XK_a, true);
  Key(XK_a, false);
  Key(XK_b, true);
  ASSERT_TRUE(WaitFor([&] { return ServerHasDown(XK_b); }));  // the server is past the tap
  keyboard->Sample(states);
  EXPECT_EQ(states['A'], 0);
  EXPECT_TRUE(states['B'] & kKeyDown);
  Key(XK_b, false);
  EXPECT_TRUE(WaitFor([&] {
    keyboard->Sample(states);
    return states['B'] == 0;
  }));
}

TEST_F(X11KeyboardTest, WithoutXInputTheKeymapIsAskedEachSample) {
  Open(X11Keyboard::Listening::QueryKeymap);
  keyboard->Sample(states);
  EXPECT_FALSE(keyboard->ListensToRawEvents());
  Key(XK_Control_R, true);
  EXPECT_TRUE(SampleUntil(kVkControl, kKeyDown));
  Key(XK_Control_R, false);
  EXPECT_TRUE(WaitFor([&] {
    keyboard->Sample(states);
    return states[kVkControl] == 0;
  }));
}

TEST_F(X11KeyboardTest, SentKeysReachTheServer) {
  Open();
  keyboard->SendKey('Q', true, std::nullopt);
  EXPECT_TRUE(WaitFor([&] { return ServerHasDown(XK_q); }));
  keyboard->SendKey('Q', false, true);  // the extended flag means nothing to X
  EXPECT_TRUE(WaitFor([&] { return !ServerHasDown(XK_q); }));
  // Codes the keyboard does not have are not sent (and do not upset the server).
  for (int32_t code : {0, 7, 255, 256, -65}) keyboard->SendKey(code, true, std::nullopt);
  XSync(tester, False);

  KeyPresser presser(*keyboard);
  presser.PressKey(kVkSpace, kPressDownOnly);
  EXPECT_TRUE(WaitFor([&] { return ServerHasDown(XK_space); }));
  presser.PressKey(kVkSpace, kPressUpOnly);
  EXPECT_TRUE(WaitFor([&] { return !ServerHasDown(XK_space); }));
}

TEST(X11KeyboardWithoutDisplay, NoKeysNothingSentNoCrash) {
  X11Keyboard keyboard(":4095");  // no server there
  KeyStateSource::States states;
  states.fill(-1);
  keyboard.Sample(states);
  for (int16_t state : states) ASSERT_EQ(state, 0);
  keyboard.SendKey(kVkF1, true, std::nullopt);
  keyboard.Pause();
  keyboard.Sample(states);
  EXPECT_FALSE(keyboard.ListensToRawEvents());
}

}  // namespace
