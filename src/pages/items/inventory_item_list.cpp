/*
 * Keeps the names and ids of the list rows in two parallel vectors beside the widget, where index
 * r is widget row r. ItemRows and MonsterRows produce those vectors from the catalogs, and fill
 * puts them in place. Lookups go to the vectors and not to the widget's text, which changes when a
 * row is marked.
 */
#include "pages/items/inventory_item_list.h"

#include <QListWidget>

#include "pages/items/inventory_rules.h"
#include "shell/catalog.h"
#include "shell/catalog_list_model.h"

InventoryItemList::InventoryItemList(QListWidget* list) : list_(list) {}

int InventoryItemList::rowCount() const {
  return static_cast<int>(names_.size());
}

void InventoryItemList::fill(ListUse use, const std::vector<QString>& names,
                             const std::vector<int32_t>& ids) {
  use_ = use;
  names_ = names;
  ids_ = ids;
  // Gives each name an id so that idAt can index both vectors with one range check: missing ids
  // become 0, surplus ones are dropped.
  ids_.resize(names_.size());
  list_->clear();
  for (size_t r = 0; r < names_.size(); ++r) {
    auto* item = new QListWidgetItem(names_[r]);
    item->setData(Qt::UserRole, ids_[r]);
    list_->addItem(item);
  }
}

int32_t InventoryItemList::idAt(int row) const {
  return row >= 0 && row < rowCount() ? ids_[static_cast<size_t>(row)] : 0;
}

const QString& InventoryItemList::nameAt(int row) const {
  // The function returns a reference, so the fallback for a row out of range must outlive the
  // call.
  static const QString kNone;
  return row >= 0 && row < rowCount() ? names_[static_cast<size_t>(row)] : kNone;
}

int InventoryItemList::findId(int32_t id) const {
  for (size_t r = 0; r < ids_.size(); ++r) {
    if (ids_[r] == id) return static_cast<int>(r);
  }
  return -1;
}

void InventoryItemList::mark(int row) {
  if (row < 0 || row >= rowCount()) return;
  // The text is rebuilt from the plain name, so marking a row twice still leaves one mark.
  if (auto* item = list_->item(row)) item->setText(kHeldMark + names_[static_cast<size_t>(row)]);
}

void ItemRows(const CatalogListModel& items, std::vector<QString>& names,
              std::vector<int32_t>& ids) {
  names.clear();
  ids.clear();
  const int rows = std::min(items.rowCount(), kListedItemCount);
  for (int r = 0; r < rows; ++r) {
    names.push_back(items.nameAt(r));
    ids.push_back(items.idAt(r));
  }
}

void MonsterRows(const Catalog& monsters, std::vector<QString>& names, std::vector<int32_t>& ids) {
  names.clear();
  ids.clear();
  for (const CatalogEntry& entry : monsters.entries()) {
    names.push_back(entry.name);
    ids.push_back(entry.id);
  }
}
