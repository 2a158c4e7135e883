#pragma once

#include <QGroupBox>
#include <vector>

#include "pages/items/quantity_grid.h"
#include "shell/editor_context.h"

class InventoryArrays;
class QLineEdit;
class QPushButton;
class QTableWidget;
struct CatalogWalkStep;

// The group "物品数量修改": the quantity grid with its cell edits, the number box whose value the
// four count buttons write (their captions follow the box), and the register's all-on and all-off
// buttons. Listing and taking over belong to the InventoryArrays the inventory group owns; this
// group runs them where its buttons need them.
class QuantityGroup : public QGroupBox {
 public:
  // `table` is the window's quantity grid; the group puts it in its own layout.
  QuantityGroup(const EditorContext& context, QTableWidget* table, QWidget* parent = nullptr);

  // The list and takeover the inventory group works with the same grid; set once at start-up.
  void setArrays(InventoryArrays* arrays) { arrays_ = arrays; }
  QuantityGrid& grid() { return grid_; }

  // The click actions, which hotkeys run too.
  void setCurrentRow();         // "选中＝N"
  void setAllListed();          // "拥有＝N"
  void setAllItems();           // "全部物品＝N"
  void addMissingItems();       // "未得物品＝N"
  void registerAllMonsters();   // "怪物登记全开"
  void clearMonsterRegister();  // "怪物登记全关"

  // The grid's edit events: an editor opening on a cell, the edited text committed, the Enter
  // key released in the grid.
  void cellEditStarting(int row, int column);
  void cellEditEnded();
  void enterReleased();

  QLineEdit* numberBox() const { return number_; }
  QPushButton* button(const QString& prefix) const;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void buildControls(QTableWidget* table);
  void updateCaptions();
  void walkItems(bool setHeld);
  void showWalk(const std::vector<CatalogWalkStep>& steps, int32_t value, bool setHeld);
  bool attached() const;
  int32_t number() const;

  EditorContext context_;
  QuantityGrid grid_;
  InventoryArrays* arrays_ = nullptr;
  QLineEdit* number_ = nullptr;
  std::vector<QPushButton*> buttons_;
};
