#pragma once

#include <QString>
#include <cstdint>
#include <vector>

class Catalog;
class CatalogListModel;
class QListWidget;

// What the inventory group's list holds: the items the game knows or the monsters of its
// register.
enum class ListUse { Empty, Items, Monsters };

// The mark in front of the name of a row known to be held. It is part of the row's text, so a
// search for it finds the next held row.
inline const QString kHeldMark = QStringLiteral("　√　");

// The list of the group "物品读取●物品添加": one row per item or monster with its name as text
// and its game id as item data. Marks stay until the list is refilled.
class InventoryItemList {
 public:
  explicit InventoryItemList(QListWidget* list);

  QListWidget* widget() const { return list_; }
  ListUse use() const { return use_; }
  int rowCount() const;

  // Refills with the catalog's rows (all of them), dropping every mark.
  void fill(ListUse use, const std::vector<QString>& names, const std::vector<int32_t>& ids);

  int32_t idAt(int row) const;
  const QString& nameAt(int row) const;
  // The first row holding the id, or -1.
  int findId(int32_t id) const;
  void mark(int row);
  const std::vector<int32_t>& ids() const { return ids_; }

 private:
  QListWidget* list_;
  ListUse use_ = ListUse::Empty;
  std::vector<QString> names_;
  std::vector<int32_t> ids_;
};

// The rows the list shows for the item catalog (the no-item row is left out) and for the
// monster catalog.
void ItemRows(const CatalogListModel& items, std::vector<QString>& names,
              std::vector<int32_t>& ids);
void MonsterRows(const Catalog& monsters, std::vector<QString>& names, std::vector<int32_t>& ids);
