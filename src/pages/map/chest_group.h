#pragma once

#include <QGroupBox>
#include <array>
#include <memory>

#include "pages/map/map_shared.h"

class CatalogListModel;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class ValueBox;

// The group "地图物品读取●修改●得到": the chests of the current map, stepped through one by one
// (the outdoor and the indoor button share one cursor), shown and changed, taken or reset. It
// also holds the boxes every step of the map page fills: "内存地址", "元件代码" and the exit's
// destination beside them.
class ChestGroup : public QGroupBox {
 public:
  // `items` lists every item with the no-item row last: the five item pickers show it.
  ChestGroup(std::shared_ptr<MapShared> shared, CatalogListModel* items, QWidget* parent = nullptr);

  // The click actions, which hotkeys run too.
  void clickNextChest(MapTable table);  // "室外下一物品", "室内下一物品"
  void clickResetCurrent();             // "重置当前物品"
  void clickResetAll();                 // "重置所有物品"
  void clickTakeAll();                  // "得到所有物品"

  // What a step of any map group looked at last, and an exit's destination.
  void showExamined(const ExaminedSlot& slot);
  void showDestination(int32_t destination);

  const ObjectCursor& cursor() const { return cursor_; }
  QLabel* kindLabel() const { return kindLabel_; }
  QComboBox* itemPicker(int item) const { return itemPickers_[static_cast<size_t>(item)]; }
  ValueBox* moneyBox() const { return money_; }
  QComboBox* elementPicker() const { return element_; }
  QCheckBox* autoTakeBox() const { return autoTake_; }
  QCheckBox* jumpBox() const { return jump_; }
  QLineEdit* addressBox() const { return address_; }
  QLineEdit* kindBox() const { return kind_; }
  QLineEdit* destinationBox() const { return destination_; }

 private:
  void buildControls();
  void showChest(const SlotView& chest);
  // After a scan that found nothing: every editor empty and disabled.
  void showNoChest();
  void selectItem(QComboBox* picker, int32_t id);
  bool hasChest() const { return cursor_.hasCurrent; }

  std::shared_ptr<MapShared> shared_;
  CatalogListModel* items_;
  ObjectCursor cursor_;

  QLabel* kindLabel_ = nullptr;
  std::array<QComboBox*, kChestItemCount> itemPickers_{};
  ValueBox* money_ = nullptr;
  QComboBox* element_ = nullptr;
  QCheckBox* autoTake_ = nullptr;
  QCheckBox* jump_ = nullptr;
  QLineEdit* address_ = nullptr;
  QLineEdit* kind_ = nullptr;
  QLineEdit* destination_ = nullptr;
};
