/*
 * Swaps three groups into the main window, links the bead group to the character refresh and
 * registers hotkey actions that call the groups' click methods and lock switches.
 * InstallMiniGameGroups() comes first, since the registration works on the pointers it returns.
 */
#include "pages/character/mini_game_pages.h"

#include "link/hotkeys_renewal.h"
#include "pages/character/character_group.h"
#include "pages/character/mini_game_group.h"
#include "pages/character/spirit_bead_group.h"
#include "pages/character/world_map_group.h"
#include "shell/lock_switch.h"
#include "shell/main_window.h"

MiniGamePages InstallMiniGameGroups(MainWindow& window, const EditorContext& context,
                                    const CatalogModels& catalogs, CharacterGroup& character) {
  MiniGamePages pages;
  pages.miniGames = new MiniGameGroup(context);
  pages.worldMap = new WorldMapGroup(context, catalogs);
  pages.beads = new SpiritBeadGroup(context);
  window.installGroup(QStringLiteral("小游戏时间"), pages.miniGames);
  window.installGroup(QStringLiteral("灵珠使用次数"), pages.beads);
  // The ending frame sits in the world-map placeholder: it moves across before that goes.
  QGroupBox* endingFrame = window.group(QStringLiteral("好感结局"));
  window.installGroup(QStringLiteral("大地图"), pages.worldMap);
  pages.worldMap->placeEndingFrame(endingFrame);

  // The pointer is copied into the hook, because `pages` is a local that is gone by the time a
  // refresh runs it.
  character.refreshHooks().spiritBeads = [beads = pages.beads](const auto& counts) {
    beads->showBeads(counts);
  };
  return pages;
}

void RegisterMiniGameHotkeys(const MiniGamePages& pages, HotkeyActions& actions) {
  WorldMapGroup* worldMap = pages.worldMap;
  actions.Register(
      "worldmap.free_flying", [=] { worldMap->clickFreeFlight(); }, worldMap);
  MiniGameGroup* games = pages.miniGames;
  actions.Register(
      "minigame.no_encounters", [=] { games->clickEncounterSwitch(); }, games);
  using Lock = MiniGameGroup::Lock;
  // The action names do not always match the enum: `minigame.lock` is the sword icon's lock and
  // `minigame.dive_time` the infiltration lock.
  const struct {
    const char* name;
    Lock lock;
  } kLockRows[] = {
      {"minigame.sword_gauge", Lock::SwordGauge}, {"minigame.lock", Lock::SwordIcon},
      {"minigame.boat_life", Lock::BoatLife},     {"minigame.dive_time", Lock::Infiltration},
      {"minigame.dialogue_time", Lock::Dialogue}, {"minigame.ski_time", Lock::Skiing},
      {"minigame.appraisal_time", Lock::Appraisal},
  };
  for (const auto& row : kLockRows) {
    // The lock is looked up when the action runs, not here; the lambda holds its own copy of the
    // enum value, as this local table is gone by then.
    actions.Register(
        row.name, [=, lock = row.lock] { games->lock(lock).toggle(); }, games);
  }
  SpiritBeadGroup* beads = pages.beads;
  actions.Register(
      "minigame.set_255", [=] { beads->clickSetAll(); }, beads);
}
