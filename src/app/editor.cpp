#include "app/editor.h"

#include <QCheckBox>

#include "link/os/platform.h"
#include "pages/battle/battle_group.h"
#include "pages/battle/enemy_params_page.h"
#include "pages/battle/role_constants_group.h"
#include "pages/battle/role_constants_pages.h"
#include "pages/character/character_group.h"
#include "pages/character/mini_game_group.h"
#include "pages/character/world_map_group.h"
#include "pages/items/item_params_page.h"
#include "pages/items/story_group.h"
#include "pages/map/map_shared.h"
#include "pages/misc/registry_group.h"
#include "pages/skills/combo_params_page.h"
#include "pages/skills/magic_sword_group.h"
#include "pages/skills/skill_params_page.h"
#include "shell/journal_group.h"
#include "shell/lock_switch.h"

namespace {

// A test that hands down no registry gets one that changes nothing.
EditorBackends WithRegistry(EditorBackends backends) {
  if (!backends.registry) backends.registry = std::make_unique<NoRegistry>();
  return backends;
}

}  // namespace

EditorBackends PlatformBackends() {
  return {CreatePlatformMemory(),
          CreatePlatformWindowList(),
          CreatePlatformKeyboard(),
          CreatePlatformPromptSounds(),
          std::make_unique<DialogMessagePresenter>(),
          CreatePlatformRegistry(),
          PlatformJournalFolder()};
}

Editor::Editor(EditorBackends backends)
    : backends_(WithRegistry(std::move(backends))),
      journal_(*backends_.memory),
      memory_(*backends_.memory, &journal_),
      hotkeys_(*backends_.keyboard),
      hotkeyRenewal_(hotkeys_, hotkeyActions_, *backends_.windows, game_),
      window_(game_, memory_, *backends_.windows, hotkeys_),
      context_{memory_, game_, *backends_.sounds, *backends_.messages},
      characterPages_(InstallCharacterGroups(window_, context_)),
      miniGamePages_(
          InstallMiniGameGroups(window_, context_, catalogs_, *characterPages_.character)),
      skillsPage_(InstallSkillsEquipmentGroups(window_, context_, catalogs_)),
      inventoryPages_(InstallInventoryGroups(window_, context_, catalogs_)),
      battlePages_(InstallBattleGroups(window_, context_)),
      miscPages_(InstallMiscGroups(window_, context_, *backends_.registry)) {
  journal_.stopLock = &LockSwitch::SwitchOffForRestore;
  journal_.SetFolder(backends_.journalFolder);
  if (auto* dialogs = dynamic_cast<DialogMessagePresenter*>(backends_.messages.get())) {
    dialogs->setParent(&window_);
  }
  // The character refresh renews the hotkeys once a second, after its own work.
  characterPages_.character->refreshHooks().renewHotkeys = [this] { hotkeyRenewal_.Renew(); };
  RegisterCharacterHotkeys(characterPages_, hotkeyActions_);
  roleConstants_ = InstallRoleConstantsGroup(window_, context_);
  RegisterRoleConstantsHotkeys(roleConstants_, hotkeyActions_);
  // The four record pages are read and written only from their own controls: they are built
  // when the user first opens them.
  window_.buildPageOnFirstShow(8, [this] {
    enemyParams_ = InstallRecordPage(window_, EnemyParamsDescriptor(), context_, catalogs_);
  });
  // The encounter switch sets the tracking range through its role-constants box.
  miniGamePages_.miniGames->setTrackingRangeAction([roles = roleConstants_](const QString& text) {
    roles->applyConstantText(kChaseRange4Constant, text);
  });
  RegisterMiniGameHotkeys(miniGamePages_, hotkeyActions_);
  window_.installGroup(QStringLiteral("主线支线剧情进度"), new StoryGroup(context_, catalogs_));
  HookSkillsPageToCharacterRefresh(skillsPage_, characterPages_.character->refreshHooks());
  RegisterSkillsEquipmentHotkeys(skillsPage_, hotkeyActions_);
  RegisterInventoryHotkeys(inventoryPages_, hotkeyActions_);
  RegisterBattleHotkeys(battlePages_, hotkeyActions_);
  // The battle refresh fills the mini-game group every second.
  battlePages_.battle->refreshHooks().miniGames =
      [games = miniGamePages_.miniGames](const MiniGameReading& reading) {
        games->showReading(reading);
      };
  // The sword-flying screen switch lives in the magic-sword group; the world map's "界面开启"
  // runs it and follows it.
  MagicSwordGroup* sword = skillsPage_.sword;
  WorldMapGroup* worldMap = miniGamePages_.worldMap;
  sword->setFlyingScreenFollower([worldMap](bool on) { worldMap->showSwordScreen(on); });
  worldMap->setSwordScreenHooks({[sword] { sword->clickFlyingScreen(); },
                                 [sword](bool on) { sword->flyingScreenBox()->setChecked(on); }});
  RegisterMiscHotkeys(miscPages_, hotkeyActions_);
  // The registry buttons change the attached game's own Wine prefix.
  if (miscPages_.registry) miscPages_.registry->followGame([this] { return game_.gamePid; });
  window_.buildPageOnFirstShow(
      6, [this] { InstallRecordPage(window_, ItemParamsDescriptor(), context_, catalogs_); });
  window_.buildPageOnFirstShow(
      7, [this] { InstallRecordPage(window_, SkillParamsDescriptor(), context_, catalogs_); });
  window_.buildPageOnFirstShow(
      9, [this] { InstallRecordPage(window_, ComboParamsDescriptor(), context_, catalogs_); });

  // The map page presses keys for the player, but only into the game's own window.
  MapServices mapServices;
  mapServices.keys = backends_.keyboard.get();
  mapServices.gameInFront = [this] {
    const int64_t foreground = backends_.windows->ForegroundWindow();
    return game_.gamePid > 0 && foreground != 0 &&
           backends_.windows->WindowProcessId(foreground) == game_.gamePid;
  };
  mapPages_ = InstallMapGroups(window_, context_, catalogs_, std::move(mapServices),
                               characterPages_.character->refreshHooks());
  RegisterMapHotkeys(mapPages_, hotkeyActions_);
  journalPage_ = InstallJournalPage(window_, journal_, *backends_.messages);
}
