/*
 * Checks the hotkey table as plain data, without a keyboard or a game. General rules come first:
 * distinct combinations and actions, permitted keys and modifiers, and the order of rows within a
 * key. Samples then tie particular key combinations to their actions and to the text shown for
 * them. The order is tested because hotkeys are registered in the order of the rows.
 */
#include "link/hotkey_table_entries.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <utility>

#include "link/hotkeys.h"

namespace {

// Function keys have consecutive codes, so F4 lies three above F1.
constexpr int32_t kF4 = kVkF1 + 3;

// Gives the row for exactly this key and modifier set, or nullptr if there is none. Ctrl+Shift
// does not match a row that has only Ctrl.
const HotkeyTableEntry* EntryFor(int32_t key, int32_t modifiers) {
  for (const HotkeyTableEntry& entry : HotkeyTableEntries()) {
    if (entry.key == key && entry.modifiers == modifiers) return &entry;
  }
  return nullptr;
}

TEST(HotkeyTableEntries, NinetyFourDistinctCombinationsWithDistinctActions) {
  const auto entries = HotkeyTableEntries();
  EXPECT_EQ(entries.size(), 94u);
  std::set<std::pair<int32_t, int32_t>> combinations;
  std::set<std::string> actions;
  for (const HotkeyTableEntry& entry : entries) {
    const std::string text = HotkeyKeyText(entry.key, entry.modifiers);
    // Records are matched by key and modifiers: two rows with the same pair would share one.
    EXPECT_TRUE(combinations.insert({entry.key, entry.modifiers}).second) << text;
    EXPECT_TRUE(actions.insert(entry.action).second) << entry.action;
    EXPECT_FALSE(std::string(entry.label).empty()) << text;
  }
}

TEST(HotkeyTableEntries, KeysAreTheMainKeyboardsAndModifiersOneOfFourSets) {
  for (const HotkeyTableEntry& entry : HotkeyTableEntries()) {
    const int32_t k = entry.key;
    // Covers F1 to F12, the codes from kVkF1 to kVkF1 + 11.
    const bool functionKey = k >= kVkF1 && k < kVkF1 + 12;
    const bool digitOrLetter = (k >= '0' && k <= '9') || (k >= 'A' && k <= 'Z');
    EXPECT_TRUE(functionKey || digitOrLetter || k == kVkOemMinus || k == kVkOemPlus) << k;
    const int32_t m = entry.modifiers;
    EXPECT_TRUE(m == kModAlt || m == kModCtrl || m == kModShift || m == (kModCtrl | kModShift))
        << HotkeyKeyText(k, m);
    // Ctrl+Shift is F4's alone, in place of Alt+F4, which closes the game's window.
    if (m == (kModCtrl | kModShift)) {
      EXPECT_EQ(k, kF4);
    }
  }
  EXPECT_EQ(EntryFor(kF4, kModAlt), nullptr);
  const HotkeyTableEntry* lowerQiCost = EntryFor(kF4, 6);
  ASSERT_NE(lowerQiCost, nullptr);
  EXPECT_STREQ(lowerQiCost->label, "降气耗");
}

TEST(HotkeyTableEntries, EachKeysRowIsTogetherInAltCtrlShiftOrder) {
  // Registration order is record order: a key's entries are one run, Alt (or Ctrl+Shift) first.
  const auto rank = [](int32_t modifiers) {
    return modifiers == kModAlt || modifiers == (kModCtrl | kModShift) ? 0
           : modifiers == kModCtrl                                     ? 1
                                                                       : 2;
  };
  // Keys whose run of rows has begun. A key that turns up again after another key's rows is
  // already in the set, and the insert fails.
  std::set<int32_t> keysDone;
  // No row has key 0, so the first row always starts a new run.
  int32_t previousKey = 0;
  int previousRank = -1;
  for (const HotkeyTableEntry& entry : HotkeyTableEntries()) {
    if (entry.key != previousKey) {
      EXPECT_TRUE(keysDone.insert(entry.key).second) << HotkeyKeyText(entry.key, 0);
      // Starting again below every rank lets a key's first row have any modifiers, so a key may
      // lack an Alt row.
      previousRank = -1;
    }
    // Alt, Ctrl, Shift passes as 0 > -1, 1 > 0 and 2 > 1. A Ctrl row after a Shift row fails, as 1
    // is not above 2.
    EXPECT_GT(rank(entry.modifiers), previousRank) << HotkeyKeyText(entry.key, entry.modifiers);
    previousKey = entry.key;
    previousRank = rank(entry.modifiers);
  }
  // Compared as std::string so that the characters count and not the pointers.
  EXPECT_EQ(HotkeyTableEntries().front().action, std::string("character.lock_jing"));
  EXPECT_EQ(HotkeyTableEntries().back().action, std::string("misc.skip_dialogue"));
}

TEST(HotkeyTableEntries, WhatThePlayerPressesForARow) {
  const struct {
    int32_t key, modifiers;
    const char* action;
    const char* text;
  } rows[] = {
      {kVkF1, kModAlt, "character.lock_jing", "Alt+F1"},
      {kVkF1, kModCtrl, "character.lock_qi", "Ctrl+F1"},
      {kVkF1, kModShift, "character.lock_shen", "Shift+F1"},
      {kF4, kModCtrl | kModShift, "battle.lower_qi_cost", "Ctrl+Shift+F4"},
      {'3', kModAlt, "character.level_past_100", "Alt+3"},
      {'6', kModCtrl, "favour.member2", "Ctrl+6"},
      {'6', kModShift, "favour.member3", "Shift+6"},
      {'7', kModAlt, "favour.member4", "Alt+7"},
      {'7', kModCtrl, "favour.companion", "Ctrl+7"},
      {'7', kModShift, "party.next_leader", "Shift+7"},
      {kVkOemMinus, kModShift, "roles.walk_up", "Shift+-"},
      {kVkOemPlus, kModCtrl, "roles.run_default", "Ctrl+="},
      {'G', kModCtrl, "misc.skip_dialogue", "Ctrl+G"},
  };
  // Looking rows up by key catches two actions that have changed places, which the distinctness
  // and order tests would let through.
  for (const auto& row : rows) {
    const HotkeyTableEntry* entry = EntryFor(row.key, row.modifiers);
    // Ends the test on a missing row, before the pointer is used.
    ASSERT_NE(entry, nullptr) << row.text;
    EXPECT_STREQ(entry->action, row.action);
    EXPECT_EQ(HotkeyKeyText(row.key, row.modifiers), row.text);
  }
}

}  // namespace
