#pragma once

class CatalogModels;
class HotkeyActions;
class MagicSwordGroup;
class MainWindow;
class RecipeGroup;
class SkillSetsGroup;
struct CharacterRefreshHooks;
struct EditorContext;

// The groups of the page "技能装备" once they sit in the main window.
struct SkillsEquipmentPage {
  MagicSwordGroup* sword = nullptr;  // "魔剑技修改"
  RecipeGroup* recipes = nullptr;    // "合成物品修改"
  SkillSetsGroup* skills = nullptr;  // "人物技能装备修改"
};

// Puts the three groups in place of their placeholders and gives the window the page's first
// visit: while no skill view has been loaded, showing the page loads "绝技", reads the equipment
// and rereads the magic sword, in that order. The window owns the groups.
SkillsEquipmentPage InstallSkillsEquipmentGroups(MainWindow& window, const EditorContext& context,
                                                 const CatalogModels& catalogs);

// The page's first-visit action, as the window runs it when the page is shown.
void LoadSkillsPageOnFirstVisit(const SkillsEquipmentPage& page);

// The character refresh reads the sword's attack and sync rate for the magic-sword group.
void HookSkillsPageToCharacterRefresh(const SkillsEquipmentPage& page,
                                      CharacterRefreshHooks& hooks);

// Ctrl+5 and Shift+5: the clicks of "魔剑界面开启" and "御剑界面开启".
void RegisterSkillsEquipmentHotkeys(const SkillsEquipmentPage& page, HotkeyActions& actions);
