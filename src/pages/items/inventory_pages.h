#pragma once

class CatalogModels;
class HotkeyActions;
class InventoryGroup;
class MainWindow;
class QuantityGroup;
struct EditorContext;

// The two groups of the page "物品剧情" that list, add and count the inventory and the monster
// register, and edit the level table, once they sit in the main window.
struct InventoryPages {
  InventoryGroup* inventory = nullptr;  // "物品读取●物品添加"
  QuantityGroup* quantities = nullptr;  // "物品数量修改", with the window's quantity grid
};

// Puts the groups in place of their placeholders. The window owns the groups.
InventoryPages InstallInventoryGroups(MainWindow& window, const EditorContext& context,
                                      const CatalogModels& catalogs);

// Registers the click actions that hotkeys run: the register switch, all monsters on and off,
// all items to the number, remove all items, halve the level table.
void RegisterInventoryHotkeys(const InventoryPages& pages, HotkeyActions& actions);
