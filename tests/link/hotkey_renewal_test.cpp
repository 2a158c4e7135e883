/*
 * Follows a hotkey from its registered action to the run of that action. Actions are registered by
 * name, a renewal puts the table rows that have one into the HotkeyTable while the attached game's
 * window is in front, and a poll samples the keys and queues what was pressed. The action runs
 * only when the posted events are delivered. A change of foreground window or of actions therefore
 * takes effect at the next renewal, which the tests call by hand.
 */
#include "link/hotkeys_renewal.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QObject>
#include <memory>
#include <string>
#include <vector>

#include "fake_key_source.h"
#include "fake_window_list.h"
#include "link/game_watcher.h"
#include "link/hotkey_table_entries.h"
#include "link/hotkeys.h"
#include "link/write_origin.h"

namespace {

constexpr int32_t kGamePid = 4242;
constexpr int64_t kGameWindow = 0x400001;
constexpr int64_t kEditorWindow = 0x600001;

class HotkeyRenewalTest : public testing::Test {
 protected:
  HotkeyRenewalTest() {
    desktop.AddGameWindow(kGameWindow, kGamePid);
    desktop.windows.push_back({kEditorWindow, 99, true, "vantaru_editor", "editor"});
    // Owned by pid 0, the same value GameLink holds while no game is attached. The two zeros must
    // not pass for a match.
    desktop.windows.push_back({0x700001, 0, true, "unknown", "no pid"});
    game.gamePid = kGamePid;
  }
  void Register(const std::string& name) {
    ASSERT_TRUE(actions.Register(name, [this, name] { ran.push_back(name); })) << name;
  }
  // Both steps are needed: the poll only queues the actions, and without a running event loop
  // nothing else would deliver them.
  void Tick() {
    hotkeys.Poll();
    QCoreApplication::sendPostedEvents();
  }
  // A record that is switched off has id 0, so the size of the list alone does not tell how many
  // hotkeys are on.
  int Enabled() const {
    int count = 0;
    for (const auto& record : hotkeys.records()) count += record.id != 0;
    return count;
  }

  FakeWindowList desktop;
  GameLink game;
  FakeKeySource keys;
  HotkeyTable hotkeys{keys};
  HotkeyActions actions;
  HotkeyRenewal renewal{hotkeys, actions, desktop, game};
  std::vector<std::string> ran;
};

TEST_F(HotkeyRenewalTest, OnlyWhileTheGamesWindowIsInTheForeground) {
  Register("character.lock_jing");
  const struct {
    const char* what;
    int32_t gamePid;
    int64_t foreground;
    bool enabled;
  } cases[] = {
      {"the game's window", kGamePid, kGameWindow, true},
      {"the editor's window", kGamePid, kEditorWindow, false},
      {"nobody", kGamePid, 0, false},
      {"no game attached, a window of unknown process", 0, 0x700001, false},
      {"no game attached, nobody", 0, 0, false},
      {"a window that is gone", kGamePid, 0x123, false},
  };
  for (const auto& c : cases) {
    game.gamePid = c.gamePid;
    desktop.foreground = c.foreground;
    // The cases that expect 0 would prove nothing on an empty table. In the first case the count
    // of 1 also shows that this Alt+Q went off and only the action's own row is on.
    hotkeys.RegisterHotkey([](int32_t) {}, 'Q', kModAlt);  // something on before each renewal
    renewal.Renew();
    EXPECT_EQ(Enabled(), c.enabled ? 1 : 0) << c.what;
  }
}

TEST_F(HotkeyRenewalTest, RowsGoInTableOrderAndRowsWithoutActionAreSkipped) {
  EXPECT_FALSE(actions.Register("character.no_such_row", [] {}));
  // Registered out of order; rows without an action (most of them) are left out.
  Register("party.next_leader");
  Register("character.lock_shen");
  Register("character.lock_jing");
  desktop.foreground = kGameWindow;
  renewal.Renew();
  const auto& records = hotkeys.records();
  ASSERT_EQ(records.size(), 3u);
  const struct {
    int32_t key, modifiers;
  } expected[] = {{kVkF1, kModAlt}, {kVkF1, kModShift}, {'7', kModShift}};
  for (size_t i = 0; i < records.size(); ++i) {
    EXPECT_EQ(records[i].key, expected[i].key) << i;
    EXPECT_EQ(records[i].modifiers, expected[i].modifiers) << i;
    EXPECT_EQ(records[i].secondKey, 0) << i;
    // Ids follow record order and start one above kFirstId, so these three are kFirstId + 1, + 2
    // and + 3.
    EXPECT_EQ(records[i].id, HotkeyTable::kFirstId + static_cast<int32_t>(i) + 1);
  }
}

TEST_F(HotkeyRenewalTest, EveryRowWithAnActionIsRegistered) {
  for (const HotkeyTableEntry& entry : HotkeyTableEntries()) Register(entry.action);
  desktop.foreground = kGameWindow;
  renewal.Renew();
  renewal.Renew();  // the same 94 records again, not 188
  ASSERT_EQ(hotkeys.records().size(), 94u);
  EXPECT_EQ(Enabled(), 94);
  // Records and table rows are walked in step, which the size check above makes possible.
  size_t i = 0;
  for (const HotkeyTableEntry& entry : HotkeyTableEntries()) {
    EXPECT_EQ(hotkeys.records()[i].key, entry.key);
    EXPECT_EQ(hotkeys.records()[i].modifiers, entry.modifiers);
    ++i;
  }
}

TEST_F(HotkeyRenewalTest, KeysRunTheRegisteredActionsOnlyWhileTheGameIsInFront) {
  Register("character.lock_jing");
  Register("character.lock_qi");
  desktop.foreground = kGameWindow;
  renewal.Renew();
  // The Menu key is Alt, so this is Alt+F1, the key of character.lock_jing.
  keys.Hold({kVkMenu, kVkF1});
  Tick();
  renewal.Renew();  // held across a renewal: no second run
  Tick();
  keys.Hold({});
  Tick();
  EXPECT_EQ(ran, std::vector<std::string>{"character.lock_jing"});

  // The renewal with the editor in front switches the hotkeys off, so Ctrl+F1 adds nothing to the
  // list.
  desktop.foreground = kEditorWindow;
  renewal.Renew();
  keys.Hold({kVkControl, kVkF1});
  Tick();
  EXPECT_EQ(ran, std::vector<std::string>{"character.lock_jing"});

  desktop.foreground = kGameWindow;
  // Ctrl+F1 is still down from the editor. The fake marks a key as pressed only when it goes from
  // up to down, so it has to be released before the next Hold counts as a press.
  keys.Hold({});
  renewal.Renew();
  keys.Hold({kVkControl, kVkF1});
  Tick();
  EXPECT_EQ(ran, (std::vector<std::string>{"character.lock_jing", "character.lock_qi"}));
}

TEST_F(HotkeyRenewalTest, AnActionRunByAHotkeyWritesUnderTheHotkeysName) {
  WriteOrigin seen;
  ASSERT_TRUE(actions.Register("character.lock_jing", [&] {
    // Copied while the action runs, since the origin is no longer current when the checks below
    // are made.
    if (const WriteOrigin* origin = OriginScope::Current(nullptr)) seen = *origin;
  }));
  desktop.foreground = kGameWindow;
  renewal.Renew();
  keys.Hold({kVkMenu, kVkF1});
  Tick();
  keys.Hold({});
  EXPECT_EQ(seen.kind, OriginKind::Hotkey);
  // rfind from position 0 is a test for a prefix: the name must begin with "Alt+F1 ".
  EXPECT_EQ(seen.control.rfind(HotkeyKeyText(kVkF1, kModAlt) + " ", 0), 0u) << seen.control;
  // The scope ends with the action.
  EXPECT_EQ(OriginScope::Current(nullptr), nullptr);
}

TEST_F(HotkeyRenewalTest, ActionOfAnOwnerThatIsGoneDoesNothing) {
  auto owner = std::make_unique<QObject>();
  int runs = 0;
  ASSERT_TRUE(actions.Register(
      "character.lock_jing", [&] { ++runs; }, owner.get()));
  desktop.foreground = kGameWindow;
  renewal.Renew();
  keys.Hold({kVkMenu, kVkF1});
  // Polls without Tick so that the action stays queued while its owner is destroyed.
  hotkeys.Poll();
  owner.reset();  // gone after the press, before its action runs
  QCoreApplication::sendPostedEvents();
  EXPECT_EQ(runs, 0);
  // The registration goes with its owner, so the next renewal finds no action for the row and
  // enables nothing.
  EXPECT_FALSE(actions.Find("character.lock_jing"));
  renewal.Renew();
  EXPECT_EQ(Enabled(), 0);
}

}  // namespace
