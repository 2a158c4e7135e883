#include "app/editor.h"

#include "link/os/platform.h"
#include "pages/battle/enemy_params_pages.h"
#include "pages/battle/role_constants_pages.h"
#include "pages/character/character_group.h"

EditorBackends PlatformBackends() {
  return {CreatePlatformMemory(), CreatePlatformWindowList(), CreatePlatformKeyboard(),
          std::make_unique<WavePromptSounds>(), std::make_unique<DialogMessagePresenter>()};
}

Editor::Editor(EditorBackends backends)
    : backends_(std::move(backends)),
      memory_(*backends_.memory),
      hotkeys_(*backends_.keyboard),
      hotkeyRenewal_(hotkeys_, hotkeyActions_, *backends_.windows, game_),
      window_(game_, memory_, *backends_.windows, hotkeys_),
      context_{memory_, game_, *backends_.sounds, *backends_.messages},
      characterPages_(InstallCharacterGroups(window_, context_)),
      skillsPage_(InstallSkillsEquipmentGroups(window_, context_, catalogs_)),
      inventoryPages_(InstallInventoryGroups(window_, context_, catalogs_)) {
  if (auto* dialogs = dynamic_cast<DialogMessagePresenter*>(backends_.messages.get())) {
    dialogs->setParent(&window_);
  }
  // The character refresh renews the hotkeys once a second, after its own work.
  characterPages_.character->refreshHooks().renewHotkeys = [this] { hotkeyRenewal_.Renew(); };
  RegisterCharacterHotkeys(characterPages_, hotkeyActions_);
  roleConstants_ = InstallRoleConstantsGroup(window_, context_);
  RegisterRoleConstantsHotkeys(roleConstants_, hotkeyActions_);
  enemyParams_ = InstallEnemyParamsGroups(window_, context_, catalogs_);
  HookSkillsPageToCharacterRefresh(skillsPage_, characterPages_.character->refreshHooks());
  RegisterSkillsEquipmentHotkeys(skillsPage_, hotkeyActions_);
  RegisterInventoryHotkeys(inventoryPages_, hotkeyActions_);
}
