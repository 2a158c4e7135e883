/*
 * Creates the two inventory groups, connects them to each other and places them in the main
 * window, then binds their click actions to hotkey names. Installation comes first, because the
 * hotkeys work on the group pointers it returns.
 */
#include "pages/items/inventory_pages.h"

#include "link/hotkeys_renewal.h"
#include "pages/items/inventory_group.h"
#include "pages/items/quantity_group.h"
#include "shell/main_window.h"

InventoryPages InstallInventoryGroups(MainWindow& window, const EditorContext& context,
                                      const CatalogModels& catalogs) {
  InventoryPages pages;
  // The groups need each other, so the order matters: the inventory group takes the grid from the
  // quantity group, which gets the arrays through setArrays once their owner exists.
  pages.quantities = new QuantityGroup(context, window.quantityGrid());
  pages.inventory = new InventoryGroup(context, catalogs, pages.quantities->grid());
  pages.quantities->setArrays(&pages.inventory->arrays());
  window.installGroup(QStringLiteral("物品数量修改"), pages.quantities);
  window.installGroup(QStringLiteral("物品读取●物品添加"), pages.inventory);
  return pages;
}

void RegisterInventoryHotkeys(const InventoryPages& pages, HotkeyActions& actions) {
  InventoryGroup* inventory = pages.inventory;
  QuantityGroup* quantities = pages.quantities;
  // The lambdas copy the group pointers, so `pages` itself may go out of scope, but a group must
  // be alive whenever its action runs.
  actions.Register(
      "inventory.register_switch", [=] { inventory->toggleRegisterSwitch(); }, inventory);
  actions.Register(
      "inventory.remove_all_items", [=] { inventory->removeAllItems(); }, inventory);
  actions.Register(
      "quantities.halve_level_table", [=] { inventory->halveLevelTable(); }, inventory);
  actions.Register(
      "inventory.register_all_monsters", [=] { quantities->registerAllMonsters(); }, quantities);
  actions.Register(
      "inventory.clear_monster_register", [=] { quantities->clearMonsterRegister(); }, quantities);
  actions.Register(
      "quantities.set_all_items", [=] { quantities->setAllItems(); }, quantities);
}
