#pragma once

class CharacterGroup;
class FavourGroup;
class HotkeyActions;
class MainWindow;
class PartyGroup;
struct EditorContext;

// The groups of the character subsystem once they sit in the main window, for the start-up
// code and for the owners of other groups (refresh hooks) and of the hotkeys (click actions).
struct CharacterPages {
  CharacterGroup* character = nullptr;  // "人物基本属性", page 0
  PartyGroup* party = nullptr;          // "队伍●时间", page 4
  FavourGroup* favour = nullptr;        // "好感度", page 4
};

// Puts the groups in place of their placeholders and hooks them to the window's timers: the
// character refresh fills the character group, the party refresh the party and favour groups.
// The window owns the groups.
CharacterPages InstallCharacterGroups(MainWindow& window, const EditorContext& context);

// Registers the click actions that hotkeys run: the 精/气/神 and level locks, the favour buttons
// of members 2-4 and the companion, and "领队". Each action goes with its group.
void RegisterCharacterHotkeys(const CharacterPages& pages, HotkeyActions& actions);
