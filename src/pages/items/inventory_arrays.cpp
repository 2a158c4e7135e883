/*
 * Shows one of the game's arrays in the list and the quantity grid at once. takeOver is the main
 * path: it resets the grid for the mode, fills the list, copies the array through TakeArrayOver
 * and passes the entries to showArray. The list has to be filled before showArray runs, because
 * both the names and the held marks are found by looking ids up in its rows.
 */
#include "pages/items/inventory_arrays.h"

#include <QListWidget>
#include <QTableWidget>

#include "link/game_watcher.h"
#include "link/prompt_sounds.h"
#include "pages/items/quantity_grid.h"
#include "shell/catalog_models.h"

namespace {

const QString kUnknownItem = QStringLiteral("未知编号");

}  // namespace

InventoryArrays::InventoryArrays(const EditorContext& context, const CatalogModels& catalogs,
                                 QuantityGrid& grid, QListWidget* list)
    : context_(context), catalogs_(catalogs), grid_(grid), list_(list) {}

void InventoryArrays::fillList(ListUse use) {
  std::vector<QString> names;
  std::vector<int32_t> ids;
  const int wanted = use == ListUse::Items ? kListedItemCount : kMonsterCount;
  // A list already complete for this use is left alone, so its marks and current row survive. A
  // shorter one, say 400 item rows where 408 are wanted, is filled again on each call.
  if (list_.use() == use && list_.rowCount() == wanted) return;
  if (use == ListUse::Items) {
    ItemRows(*catalogs_.items(), names, ids);
  } else {
    MonsterRows(catalogs_.monsterCatalog(), names, ids);
  }
  list_.fill(use, names, ids);
}

QString InventoryArrays::entryName(int32_t id) const {
  const int row = list_.findId(id);
  return row >= 0 ? list_.nameAt(row) : kUnknownItem + QString::number(id);
}

void InventoryArrays::showArray(const std::vector<ArrayEntry>& entries, bool mark) {
  // The grid's mode decides this, not the entries, so the grid must be reset to the right mode
  // before this call.
  const bool counts = grid_.mode() != GridMode::MonsterRegister;
  grid_.clear();
  grid_.table()->setUpdatesEnabled(false);
  for (size_t i = 0; i < entries.size(); ++i) {
    const ArrayEntry& entry = entries[i];
    // Every entry gets its row, also one whose id no list row has, so that grid row r always
    // stands for entry r - 1 and its edits reach that entry.
    grid_.appendRow(static_cast<int>(i) + 1, entryName(entry.id),
                    counts ? std::optional<int32_t>(entry.count) : std::nullopt);
    if (mark) list_.mark(list_.findId(entry.id));
  }
  grid_.table()->setUpdatesEnabled(true);
}

bool InventoryArrays::takeOver(GridMode mode, ArrayCopy* copy) {
  if (context_.game.gamePid <= 0) return false;
  const bool monsters = mode == GridMode::MonsterRegister;
  grid_.reset(mode);
  list_.widget()->setEnabled(true);
  fillList(monsters ? ListUse::Monsters : ListUse::Items);
  const GameArray array =
      monsters ? RegisterArray(context_.game.table) : InventoryArray(context_.game.table);
  auto taken = TakeArrayOver(context_.memory, context_.game.gamePid, array);
  if (taken) {
    showArray(taken->entries, true);
    // On a failed takeover `copy` stays untouched and the grid stays as reset left it.
    if (copy) *copy = *taken;
  }
  context_.sounds.PlayOn();
  return taken.has_value();
}
