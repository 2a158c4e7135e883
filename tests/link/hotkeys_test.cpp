#include "link/hotkeys.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <string>
#include <vector>

#include "fake_key_source.h"

namespace {

constexpr int kF1 = kVkF1;
constexpr int kAlt = kVkMenu;
constexpr int kCtrl = kVkControl;
constexpr int kShift = kVkShift;
constexpr int kWin = kVkLeftWin;

// Runs the actions the poll has posted to the window thread.
void RunPostedActions() {
  QCoreApplication::sendPostedEvents();
}

class HotkeyTableTest : public testing::Test {
 protected:
  // Registers a hotkey whose action logs `name` with the tick it ran on.
  int32_t Add(const std::string& name, int32_t key, int32_t modifiers, int32_t secondKey = 0) {
    return table.RegisterHotkey(
        [this, name](int32_t) {
          fired.push_back({name, tick});
        },
        key, modifiers, secondKey);
  }
  void Tick() {
    table.Poll();
    RunPostedActions();
    ++tick;
  }

  struct Firing {
    std::string name;
    int tick;
    bool operator==(const Firing&) const = default;
  };
  FakeKeySource keys;
  HotkeyTable table{keys};
  std::vector<Firing> fired;
  int tick = 0;
};

TEST_F(HotkeyTableTest, KeyWithoutLowByteIsRefused) {
  for (int32_t key : {0, 0x100, -0x100, 0x7FFFFF00, static_cast<int32_t>(0x80000000)}) {
    EXPECT_EQ(table.RegisterHotkey([](int32_t) {}, key, kModAlt), 0) << key;
  }
  EXPECT_TRUE(table.records().empty());
  EXPECT_EQ(table.pollTimer(), nullptr);  // nothing registered, nothing polled
}

TEST_F(HotkeyTableTest, IdsFollowPositionsAndRecordsAreMatchedByKeyModifiersAndSecondKey) {
  EXPECT_EQ(Add("a", kF1, kModAlt), 1000001);
  EXPECT_EQ(Add("b", kF1, kModCtrl), 1000002);
  EXPECT_EQ(Add("c", kF1, kModAlt, 'Q'), 1000003);   // another second key is another record
  EXPECT_EQ(Add("a again", kF1, kModAlt), 1000001);  // same record, new handler
  ASSERT_EQ(table.records().size(), 3u);

  EXPECT_EQ(table.UnregisterHotkey(1000002), 1);
  EXPECT_EQ(table.UnregisterHotkey(1000002), 0);  // nobody holds it any more
  EXPECT_EQ(table.UnregisterHotkey(4242), 0);
  EXPECT_EQ(table.records()[1].id, 0);
  EXPECT_EQ(Add("b", kF1, kModCtrl), 1000002);  // re-enabled in its old place

  EXPECT_EQ(table.UnregisterHotkey(0), 1);
  for (const auto& record : table.records()) EXPECT_EQ(record.id, 0);
  EXPECT_EQ(table.records().size(), 3u);  // never removed
  EXPECT_EQ(Add("c", kF1, kModAlt, 'Q'), 1000003);

  // The handler given last is the one that runs.
  Add("a again", kF1, kModAlt);
  keys.Hold({kAlt, kF1});
  Tick();
  EXPECT_EQ(fired, (std::vector<Firing>{{"a again", 0}}));
}

TEST_F(HotkeyTableTest, PollStartsWithTheFirstRecord) {
  EXPECT_EQ(table.pollTimer(), nullptr);
  Add("a", kF1, kModAlt);
  ASSERT_NE(table.pollTimer(), nullptr);
  EXPECT_EQ(table.pollTimer()->period(), 10);

  FakeKeySource otherKeys;
  HotkeyTable other{otherKeys};
  other.RegisterHotkey([](int32_t) {}, kF1, kModAlt, 0, 25);
  other.RegisterHotkey([](int32_t) {}, kF1, kModCtrl, 0, 40);  // only the first one asks
  EXPECT_EQ(other.pollTimer()->period(), 25);
}

// Each case: the keys held at each poll tick, and which hotkeys fire on which tick.
TEST_F(HotkeyTableTest, PressesAndModifiers) {
  const struct {
    const char* what;
    std::vector<std::vector<int>> held;  // per tick
    std::vector<Firing> expected;
  } cases[] = {
      {"Ctrl+F1 held fires once however long it is held",
       {{kCtrl, kF1}, {kCtrl, kF1}, {kCtrl, kF1}, {kCtrl, kF1}},
       {{"Ctrl+F1", 0}}},
      {"released and pressed again fires again",
       {{kCtrl, kF1}, {kCtrl}, {kCtrl, kF1}},
       {{"Ctrl+F1", 0}, {"Ctrl+F1", 2}}},
      {"F1 then Ctrl fires nothing until F1 is pressed again",
       {{kF1}, {kF1, kCtrl}, {kF1, kCtrl}, {kCtrl}, {kCtrl, kF1}},
       {{"Ctrl+F1", 4}}},
      {"Ctrl+Alt+F1 fires nothing", {{kCtrl, kAlt, kF1}, {kCtrl, kAlt, kF1}}, {}},
      {"a modifier let go and taken again while F1 stays down does not fire again",
       {{kAlt, kF1}, {kF1}, {kAlt, kF1}},
       {{"Alt+F1", 0}}},
      {"the left Windows key counts in the modifier set", {{kWin, kAlt, kF1}}, {}},
      {"Ctrl+Shift+F4 is its own set", {{kCtrl, kShift, kF1 + 3}}, {{"Ctrl+Shift+F4", 0}}},
      {"Alt+F4 is nobody's", {{kAlt, kF1 + 3}}, {}},
      {"modifiers alone fire nothing", {{kCtrl, kAlt, kShift}}, {}},
  };
  Add("Alt+F1", kF1, kModAlt);
  Add("Ctrl+F1", kF1, kModCtrl);
  Add("Shift+F1", kF1, kModShift);
  Add("Ctrl+Shift+F4", kF1 + 3, kModCtrl | kModShift);
  Add("Ctrl+F4", kF1 + 3, kModCtrl);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fired.clear();
    tick = 0;
    for (const auto& held : c.held) {
      keys.Hold(held);
      Tick();
    }
    EXPECT_EQ(fired, c.expected);
    keys.Hold({});
    Tick();  // everything let go before the next case
  }
}

TEST_F(HotkeyTableTest, PressShorterThanOnePollStillFires) {
  Add("Alt+F1", kF1, kModAlt);
  keys.Hold({kAlt});
  Tick();
  keys.Tap(kF1);  // down and up again between two ticks
  Tick();
  Tick();
  EXPECT_EQ(fired, (std::vector<Firing>{{"Alt+F1", 1}}));
}

TEST_F(HotkeyTableTest, ReleasedAndPressedAgainBetweenTwoPollsFiresAgain) {
  Add("Ctrl+F1", kF1, kModCtrl);
  keys.Hold({kF1});
  Tick();  // used up: no Ctrl
  keys.Press(kCtrl);
  Tick();  // still the same press
  keys.Release(kF1);
  keys.Press(kF1);
  Tick();
  Tick();
  keys.Release(kF1);
  keys.Press(kF1);
  Tick();
  EXPECT_EQ(fired, (std::vector<Firing>{{"Ctrl+F1", 2}, {"Ctrl+F1", 4}}));
}

TEST_F(HotkeyTableTest, NegativeKeyFiresOnAPressAlreadyOver) {
  Add("Alt+F1 released", -kF1, kModAlt);
  keys.Hold({kAlt, kF1});
  Tick();  // down: not yet
  keys.Hold({kAlt});
  Tick();  // the press is over, but nothing new was pressed since the last sample
  keys.Tap(kF1);
  Tick();
  EXPECT_EQ(fired, (std::vector<Firing>{{"Alt+F1 released", 2}}));
}

TEST_F(HotkeyTableTest, SecondKeyMustBeDownAsWell) {
  Add("Alt+F1 with Q", kF1, kModAlt, 'Q');
  keys.Hold({kAlt, kF1});
  Tick();  // used up: Q was not down
  keys.Hold({kAlt, kF1, 'Q'});
  Tick();  // still the same press
  keys.Hold({kAlt, 'Q'});
  Tick();
  keys.Hold({kAlt, 'Q', kF1});
  Tick();
  EXPECT_EQ(fired, (std::vector<Firing>{{"Alt+F1 with Q", 3}}));
}

TEST_F(HotkeyTableTest, DisabledRecordKeepsItsPressedFlag) {
  Add("Alt+F1", kF1, kModAlt);
  keys.Hold({kAlt, kF1});
  Tick();
  ASSERT_TRUE(table.records()[0].pressed);

  table.UnregisterHotkey(0);
  keys.Hold({});
  Tick();
  EXPECT_TRUE(table.records()[0].pressed);  // not polled while disabled

  // Held across a renewal (off, then on again in the same place): no second firing.
  keys.Hold({kAlt, kF1});
  Tick();
  Add("Alt+F1", kF1, kModAlt);
  Tick();
  Tick();
  EXPECT_EQ(fired, (std::vector<Firing>{{"Alt+F1", 0}}));
}

TEST_F(HotkeyTableTest, ActionRunsAfterThePollReturnsAndGetsItsId) {
  std::vector<int32_t> ids;
  table.RegisterHotkey([&](int32_t id) { ids.push_back(id); }, kF1, kModAlt);
  const int32_t id = table.RegisterHotkey([&](int32_t id) { ids.push_back(id); }, kF1, kModCtrl);
  keys.Hold({kCtrl, kF1});
  table.Poll();
  EXPECT_TRUE(ids.empty());  // posted, not run inside the poll
  RunPostedActions();
  EXPECT_EQ(ids, std::vector<int32_t>{id});
}

TEST_F(HotkeyTableTest, PressedTwiceRunsTwiceEvenBeforeTheFirstRan) {
  int runs = 0;
  table.RegisterHotkey([&](int32_t) { ++runs; }, kF1, kModAlt);
  keys.Hold({kAlt, kF1});
  table.Poll();
  keys.Hold({kAlt});
  table.Poll();
  keys.Hold({kAlt, kF1});
  table.Poll();
  RunPostedActions();
  EXPECT_EQ(runs, 2);
}

TEST_F(HotkeyTableTest, PostedActionsDieWithTheTable) {
  int runs = 0;
  {
    FakeKeySource otherKeys;
    HotkeyTable other{otherKeys};
    other.RegisterHotkey([&](int32_t) { ++runs; }, kF1, kModAlt);
    otherKeys.Hold({kAlt, kF1});
    other.Poll();
  }
  RunPostedActions();
  EXPECT_EQ(runs, 0);
}

TEST_F(HotkeyTableTest, AnAnnouncingKeyboardIsSampledOnlyWhenItChanges) {
  keys.announcing = true;
  Add("Alt+F1", kF1, kModAlt);
  EXPECT_EQ(table.pollTimer()->period(), 10);
  Tick();  // the first tick takes the keyboard in, then waits for its news
  EXPECT_EQ(keys.samples, 1);
  EXPECT_TRUE(table.waitingForKeys());
  EXPECT_EQ(table.pollTimer()->period(), 0);

  // The press is announced and fires at once; the held keys need no more samples.
  keys.Hold({kAlt, kF1});
  ASSERT_TRUE(keys.Announce());
  RunPostedActions();
  EXPECT_EQ(fired, (std::vector<Firing>{{"Alt+F1", 1}}));
  EXPECT_EQ(keys.samples, 2);
  EXPECT_EQ(table.pollTimer()->period(), 0);
  // Released and pressed again: announced, and fires again.
  keys.Hold({kAlt});
  keys.Announce();
  keys.Hold({kAlt, kF1});
  keys.Announce();
  RunPostedActions();
  EXPECT_EQ(fired.size(), 2u);
  EXPECT_EQ(keys.samples, 4);

  // A renewal (everything off, then on again) makes the next tick look once more.
  table.UnregisterHotkey(0);
  Add("Alt+F1", kF1, kModAlt);
  EXPECT_FALSE(table.waitingForKeys());
  EXPECT_EQ(table.pollTimer()->period(), 10);
  Tick();
  EXPECT_EQ(keys.samples, 5);
  EXPECT_EQ(table.pollTimer()->period(), 0);
}

TEST_F(HotkeyTableTest, AKeyboardThatCannotAnnounceIsSampledEveryTick) {
  Add("Alt+F1", kF1, kModAlt);
  for (int i = 0; i < 3; ++i) Tick();
  EXPECT_EQ(keys.samples, 3);
  EXPECT_FALSE(table.waitingForKeys());
  EXPECT_EQ(table.pollTimer()->period(), 10);
}

TEST_F(HotkeyTableTest, WithNothingEnabledThePollStopsUntilARecordIsEnabled) {
  for (bool announcing : {false, true}) {
    SCOPED_TRACE(announcing);
    FakeKeySource source;
    source.announcing = announcing;
    HotkeyTable hotkeys{source};
    hotkeys.RegisterHotkey([](int32_t) {}, kF1, kModAlt);
    hotkeys.Poll();
    hotkeys.UnregisterHotkey(0);
    EXPECT_EQ(hotkeys.pollTimer()->period(), 10);  // one more tick, which lets go of the keys
    hotkeys.Poll();
    EXPECT_EQ(source.pauses, 1);
    EXPECT_EQ(hotkeys.pollTimer()->period(), 0);
    EXPECT_FALSE(source.Announce());  // a paused keyboard tells nothing
    hotkeys.RegisterHotkey([](int32_t) {}, kF1, kModAlt);
    EXPECT_EQ(hotkeys.pollTimer()->period(), 10);
  }
}

TEST_F(HotkeyTableTest, WithNothingEnabledTheKeyboardIsLeftAlone) {
  Add("Alt+F1", kF1, kModAlt);
  Tick();
  EXPECT_EQ(keys.samples, 1);

  table.UnregisterHotkey(0);
  for (int i = 0; i < 5; ++i) Tick();
  EXPECT_EQ(keys.samples, 1);
  EXPECT_EQ(keys.pauses, 1);  // told once, then left alone

  // A press made while nobody listened is over by now: it fires nothing when the hotkeys
  // come back; a key still held does.
  keys.Hold({kAlt});
  keys.Tap(kF1);
  Add("Alt+F1", kF1, kModAlt);
  Tick();
  EXPECT_EQ(keys.samples, 2);
  EXPECT_TRUE(fired.empty());
  keys.Hold({kAlt, kF1});
  Tick();
  EXPECT_EQ(fired, (std::vector<Firing>{{"Alt+F1", 7}}));
}

}  // namespace
