#pragma once

#include <QString>
#include <cstdint>
#include <vector>

#include "pages/items/inventory_item_list.h"
#include "pages/items/inventory_rules.h"
#include "pages/items/quantity_rules.h"
#include "shell/editor_context.h"

class CatalogModels;
class QListWidget;
class QuantityGrid;

// What the groups "物品读取●物品添加" and "物品数量修改" work together: the list of items (or of
// monsters) and the quantity grid, and the takeover that shows one of the game's arrays in
// both. The inventory group owns it and lays the list out; the quantity group is handed it,
// so neither group's file needs the other group.
class InventoryArrays {
 public:
  // `list` is the list widget the owning group places in its layout.
  InventoryArrays(const EditorContext& context, const CatalogModels& catalogs, QuantityGrid& grid,
                  QListWidget* list);

  InventoryItemList& itemList() { return list_; }
  const InventoryItemList& itemList() const { return list_; }
  QListWidget* listWidget() const { return list_.widget(); }
  QuantityGrid& grid() { return grid_; }

  // Fills the list with the catalog's rows for `use`, unless it holds them already.
  void fillList(ListUse use);
  // Shows a whole array in the grid (numbers, names, counts) and marks its entries in the list.
  void showArray(const std::vector<ArrayEntry>& entries, bool mark);
  // The name the grid shows for an id: the list row's name, or a text saying it is unknown.
  QString entryName(int32_t id) const;

  // "物品添加" (GridMode::AddItems) or "怪物登记" (GridMode::MonsterRegister): lists the array
  // and takes it over. With `copy`, hands the array as it now lies in the takeover area to the
  // caller. False without a game or when the takeover failed.
  bool takeOver(GridMode mode, ArrayCopy* copy = nullptr);

 private:
  EditorContext context_;
  const CatalogModels& catalogs_;
  QuantityGrid& grid_;
  InventoryItemList list_;
};
