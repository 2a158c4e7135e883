/*
 * Builds the five groups of the map page around one shared state object, places them in the main
 * window, and links them to two outside callers: the character refresh and the hotkeys.
 * InstallMapGroups has to run first, because RegisterMapHotkeys calls into the groups it returns
 * and does not check the pointers for null. The hotkey actions hold no logic of their own: each
 * forwards to a public method of a group, so a change to a click method changes its hotkey too.
 */
#include "pages/map/map_pages.h"

#include <QPointer>

#include "link/hotkeys_renewal.h"
#include "pages/character/character_group.h"
#include "pages/map/chest_group.h"
#include "pages/map/element_group.h"
#include "pages/map/exit_group.h"
#include "pages/map/mechanism_group.h"
#include "pages/map/save_point_group.h"
#include "shell/catalog_models.h"
#include "shell/lock_switch.h"
#include "shell/main_window.h"

MapPages InstallMapGroups(MainWindow& window, const EditorContext& context,
                          const CatalogModels& catalogs, MapServices services,
                          CharacterRefreshHooks& hooks) {
  // One MapShared goes to all five groups. `services` is moved into it, so nothing below may use
  // that parameter again.
  auto shared = std::make_shared<MapShared>(context, std::move(services));
  MapPages pages;
  pages.chests = new ChestGroup(shared, catalogs.itemsWithNoItem());
  pages.exits = new ExitGroup(shared);
  pages.elements = new ElementGroup(shared);
  pages.savePoints = new SavePointGroup(shared);
  pages.mechanisms = new MechanismGroup(shared);
  // No parent is passed to the constructors above; the groups get their owner by being installed
  // here.
  window.installGroup(QStringLiteral("地图物品读取●修改●得到"), pages.chests);
  window.installGroup(QStringLiteral("出口●坐标"), pages.exits);
  window.installGroup(QStringLiteral("全体控制"), pages.elements);
  window.installGroup(QStringLiteral("存档点"), pages.savePoints);
  window.installGroup(QStringLiteral("机关"), pages.mechanisms);

  // The refresh hook may outlive the group on the way out; it looks first.
  hooks.leaderPosition = [exits = QPointer<ExitGroup>(pages.exits)](const LeaderPosition& p) {
    // A QPointer turns null by itself once its QObject is destroyed, so a late refresh is simply
    // dropped. A raw pointer captured here would dangle.
    if (exits) exits->showLeaderPosition(p);
  };
  // These pointers own nothing. They are good only as long as the window keeps the groups.
  return pages;
}

void RegisterMapHotkeys(const MapPages& pages, HotkeyActions& actions) {
  // The local makes [=] copy just this pointer into each action, so the stored actions do not need
  // `pages` after this function returns.
  ChestGroup* chests = pages.chests;
  actions.Register(
      "map.next_outdoor_chest", [=] { chests->clickNextChest(MapTable::Outdoor); }, chests);
  actions.Register(
      "map.next_indoor_chest", [=] { chests->clickNextChest(MapTable::Indoor); }, chests);
  actions.Register(
      "map.reset_current_chest", [=] { chests->clickResetCurrent(); }, chests);
  actions.Register(
      "map.reset_all_chests", [=] { chests->clickResetAll(); }, chests);
  actions.Register(
      "map.take_all_chests", [=] { chests->clickTakeAll(); }, chests);

  ExitGroup* exits = pages.exits;
  actions.Register(
      "map.next_exit", [=] { exits->clickNextExit(); }, exits);
  const std::pair<const char*, MoveDirection> moves[] = {
      {"map.move_forward", MoveDirection::Forward}, {"map.move_back", MoveDirection::Back},
      {"map.move_left", MoveDirection::Left},       {"map.move_right", MoveDirection::Right},
      {"map.move_up", MoveDirection::Up},           {"map.move_down", MoveDirection::Down},
  };
  for (const auto& [name, direction] : moves) {
    // Before C++20 a lambda cannot capture a structured binding, hence the init capture. It also
    // gives each action its own direction, which stays valid after the local array is gone.
    actions.Register(
        name, [=, direction = direction] { exits->clickMove(direction); }, exits);
  }
  actions.Register(
      "map.save_coordinates", [=] { exits->clickSaveCoordinates(); }, exits);
  actions.Register(
      "map.restore_coordinates", [=] { exits->clickRestoreCoordinates(); }, exits);

  ElementGroup* elements = pages.elements;
  actions.Register(
      "map.next_element", [=] { elements->clickNextElement(); }, elements);
  actions.Register(
      "map.reset_elements", [=] { elements->clickResetElements(); }, elements);
  actions.Register(
      "map.clear_elements", [=] { elements->clickClearElements(); }, elements);
  actions.Register(
      "map.clear_monsters", [=] { elements->clickClearMonsters(); }, elements);
  actions.Register(
      "map.spawn_monsters", [=] { elements->clickSpawnMonsters(); }, elements);
  // The two lock hotkeys flip a switch, so a second press undoes the first.
  actions.Register(
      "map.keep_monsters_lock", [=] { elements->keepMonstersLock().toggle(); }, elements);
  actions.Register(
      "map.clear_monsters_lock", [=] { elements->clearMonstersLock().toggle(); }, elements);

  MechanismGroup* mechanisms = pages.mechanisms;
  actions.Register(
      "map.next_mechanism", [=] { mechanisms->clickNextMechanism(); }, mechanisms);
  actions.Register(
      "map.open_all_mechanisms", [=] { mechanisms->clickOpenAll(); }, mechanisms);

  SavePointGroup* savePoints = pages.savePoints;
  actions.Register(
      "map.manual_save", [=] { savePoints->clickManualSave(); }, savePoints);
  actions.Register(
      "map.indoor_auto_save", [=] { savePoints->clickIndoorAutoSave(); }, savePoints);
  actions.Register(
      "map.next_save_point", [=] { savePoints->clickNextSavePoint(); }, savePoints);
}
