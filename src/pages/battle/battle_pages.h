#pragma once

class BattleGroup;
class HotkeyActions;
class MainWindow;
struct EditorContext;

// The battle subsystem's groups once they sit in the main window.
struct BattlePages {
  BattleGroup* battle = nullptr;  // "战斗数据＝敌我共有" with its two sub-groups, page 0
};

// Puts the battle group in place of its placeholder, moves the window's status label into the
// quick-operations sub-group, and hooks the group to the battle refresh timer. The window owns
// the group.
BattlePages InstallBattleGroups(MainWindow& window, const EditorContext& context);

// Registers the click actions of the battle locks that hotkeys run (the F2, F3, F4, F6, F7, F9,
// F10, F11, F12, 1 and 2 rows).
void RegisterBattleHotkeys(const BattlePages& pages, HotkeyActions& actions);
