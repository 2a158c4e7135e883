#pragma once

#include <QGroupBox>
#include <optional>
#include <vector>

#include "pages/items/inventory_arrays.h"
#include "pages/items/inventory_item_list.h"
#include "pages/items/inventory_rules.h"
#include "shell/editor_context.h"

class CatalogModels;
class QCheckBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QuantityGrid;

// The group "物品读取●物品添加": the list of items (or of monsters for the register), the search,
// the quantity for adding, the listing and adding buttons, the register switch and the two
// level-table buttons. It works the quantity grid of the neighbouring group together with it,
// through the InventoryArrays it owns and hands to that group.
class InventoryGroup : public QGroupBox {
 public:
  InventoryGroup(const EditorContext& context, const CatalogModels& catalogs, QuantityGrid& grid,
                 QWidget* parent = nullptr);

  // The click actions, which hotkeys run too.
  void listHeldItems();  // "现有物品数量修改"
  // "物品添加": lists the inventory and takes it over. With `copy`, hands the array as it now
  // lies in the takeover area to the caller. False without a game or when the takeover failed.
  bool openItemAdding(ArrayCopy* copy = nullptr);
  void addChosenEntry();  // a list row activated (double-click or Enter)
  void findNextItem();    // "搜索"
  void removeAllItems();  // "全删"
  // The register button: as openItemAdding, for the monster register.
  bool openMonsterRegister(ArrayCopy* copy = nullptr);
  void toggleRegisterSwitch();  // "开启"
  void showLevelTable();        // "升级经验"
  void halveLevelTable();       // "经验\2"

  // The list and grid this group works with the quantity group, which it is handed to.
  InventoryArrays& arrays() { return arrays_; }
  InventoryItemList& itemList() { return arrays_.itemList(); }
  QListWidget* listWidget() const;
  QLineEdit* searchBox() const { return search_; }
  QLineEdit* quantityBox() const { return quantity_; }
  QCheckBox* registerSwitch() const { return switch_; }
  QPushButton* button(const QString& caption) const;

 private:
  void buildControls();
  bool attached() const;

  EditorContext context_;
  QuantityGrid& grid_;
  InventoryArrays arrays_;
  QLineEdit* search_ = nullptr;
  QLineEdit* quantity_ = nullptr;
  QCheckBox* switch_ = nullptr;
  std::vector<QPushButton*> buttons_;
};
