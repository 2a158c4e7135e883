/*
 * Builds the three groups of one page, puts them into the main window and connects them to the
 * page-shown action, the character refresh and the hotkeys. InstallSkillsEquipmentGroups has to
 * run first, because the struct of pointers it returns is what the other functions work on. The
 * struct owns nothing and is passed around as a plain bundle of pointers.
 */
#include "pages/skills/skill_sets_page.h"

#include "link/hotkeys_renewal.h"
#include "pages/character/character_group.h"
#include "pages/skills/magic_sword_group.h"
#include "pages/skills/recipe_group.h"
#include "pages/skills/skill_sets_group.h"
#include "shell/main_window.h"

namespace {
constexpr int kSkillsEquipmentPage = 2;
}

SkillsEquipmentPage InstallSkillsEquipmentGroups(MainWindow& window, const EditorContext& context,
                                                 const CatalogModels& catalogs) {
  SkillsEquipmentPage page;
  page.sword = new MagicSwordGroup(context, catalogs);
  page.recipes = new RecipeGroup(context, catalogs);
  page.skills = new SkillSetsGroup(context, catalogs);
  window.installGroup(QStringLiteral("魔剑技修改"), page.sword);
  window.installGroup(QStringLiteral("合成物品修改"), page.recipes);
  window.installGroup(QStringLiteral("人物技能装备修改"), page.skills);
  // The lambda holds its own copy of the struct, as the local one is gone when the window runs the
  // action.
  window.setPageShownAction(kSkillsEquipmentPage, [page] { LoadSkillsPageOnFirstVisit(page); });
  return page;
}

void LoadSkillsPageOnFirstVisit(const SkillsEquipmentPage& page) {
  if (!page.skills->awaitsSkillView()) return;
  page.skills->loadSkillView(kSpecialSkillView);
  page.skills->readEquipment();
  page.sword->reload();
}

void HookSkillsPageToCharacterRefresh(const SkillsEquipmentPage& page,
                                      CharacterRefreshHooks& hooks) {
  // Captures the group's pointer by value, so the hook does not depend on the caller's struct
  // staying alive.
  hooks.magicSword = [sword = page.sword](const MagicSwordValues& values) {
    sword->showAttackAndSync(values);
  };
}

void RegisterSkillsEquipmentHotkeys(const SkillsEquipmentPage& page, HotkeyActions& actions) {
  MagicSwordGroup* sword = page.sword;
  actions.Register(
      "sword.sword_screen", [=] { sword->clickSwordScreen(); }, sword);
  actions.Register(
      "sword.flying_screen", [=] { sword->clickFlyingScreen(); }, sword);
}
