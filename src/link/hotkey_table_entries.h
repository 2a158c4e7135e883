#pragma once

#include <cstdint>
#include <span>
#include <string>

// One hotkey of the program: a key with its exact modifier set (kModAlt, kModCtrl, kModShift
// summed) and the action it runs, named as the page that owns the action registers it
// (HotkeyActions). `label` is the control's text on screen, or what the control is where it
// has no text of its own; the notes page lists the hotkeys from it.
struct HotkeyTableEntry {
  int32_t key;  // Windows virtual-key code
  int32_t modifiers;
  const char* action;  // unique, "page.what"
  const char* label;   // UTF-8
};

// The program's 94 hotkeys in the order a renewal registers them: by key as the notes list
// them, and for each key Alt, then Ctrl, then Shift. F4 has no Alt entry (Alt+F4 closes the game
// window); its Ctrl+Shift entry takes that place.
std::span<const HotkeyTableEntry> HotkeyTableEntries();

// "Alt+F1", "Ctrl+Shift+F4", "Ctrl+-": the key combination as the notes page shows it.
std::string HotkeyKeyText(int32_t key, int32_t modifiers);
