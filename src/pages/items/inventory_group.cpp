/*
 * Builds the controls of the group and turns each click into work on the game's arrays, the
 * quantity grid and the list. Listing only reads the game, while the two opening actions take an
 * array over and so set the grid mode in which addChosenEntry may append. That mode and the list's
 * use are the state the actions share: an activated row is added only when the two agree. The
 * level-table actions use the same grid but leave the list alone.
 */
#include "pages/items/inventory_group.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QTableWidget>
#include <functional>

#include "link/game_watcher.h"
#include "link/prompt_sounds.h"
#include "pages/items/level_table_rules.h"
#include "pages/items/quantity_grid.h"
#include "shell/box_number.h"
#include "shell/catalog_models.h"
#include "shell/gbk_text.h"

namespace {

const QString kSearchText = QStringLiteral("物品名称");

}  // namespace

InventoryGroup::InventoryGroup(const EditorContext& context, const CatalogModels& catalogs,
                               QuantityGrid& grid, QWidget* parent)
    : QGroupBox(QStringLiteral("物品读取●物品添加"), parent),
      context_(context),
      grid_(grid),
      arrays_(context, catalogs, grid, new QListWidget(this)) {
  buildControls();
}

void InventoryGroup::buildControls() {
  auto* layout = new QGridLayout(this);
  QListWidget* list = arrays_.listWidget();
  list->setAccessibleName(QStringLiteral("物品列表"));
  // The list starts disabled, so no row can be activated by the user until takeOver enables it.
  list->setEnabled(false);
  // Activation is the platform's: a double-click, or Enter on the current row.
  connect(list, &QListWidget::itemActivated, this, [this] { addChosenEntry(); });
  layout->addWidget(list, 0, 0, 1, 3);

  search_ = new QLineEdit(kSearchText, this);
  search_->setAccessibleName(QStringLiteral("搜索文字"));
  layout->addWidget(search_, 1, 0, 1, 2);
  quantity_ = new QLineEdit(QStringLiteral("1"), this);
  quantity_->setAccessibleName(QStringLiteral("添加数量"));

  struct ButtonPlace {
    const char* caption;
    std::function<void()> action;
    int row, column;
  };
  const ButtonPlace places[] = {
      {"搜索", [this] { findNextItem(); }, 1, 2},
      {"物品添加", [this] { openItemAdding(); }, 2, 1},
      {"现有物品数量修改", [this] { listHeldItems(); }, 3, 0},
      {"全删", [this] { removeAllItems(); }, 3, 1},
      {"怪物登记", [this] { openMonsterRegister(); }, 4, 0},
      {"升级经验", [this] { showLevelTable(); }, 5, 0},
      {"经验\\2", [this] { halveLevelTable(); }, 5, 1},
  };
  layout->addWidget(quantity_, 2, 0);
  for (const ButtonPlace& place : places) {
    auto* button = new QPushButton(QString::fromUtf8(place.caption), this);
    // connect stores its own copy of the action, so the buttons keep working after the local
    // `places` array is gone.
    connect(button, &QPushButton::clicked, this, place.action);
    buttons_.push_back(button);
    layout->addWidget(button, place.row, place.column);
  }
  switch_ = new QCheckBox(QStringLiteral("开启"), this);
  // Uses clicked, not toggled: toggleRegisterSwitch calls setChecked, which can emit toggled but
  // not clicked, so the handler does not start itself again.
  connect(switch_, &QCheckBox::clicked, this, [this] { toggleRegisterSwitch(); });
  layout->addWidget(switch_, 4, 1);
}

// The caption must match the button's text exactly; null when no button has it, so callers have to
// check.
QPushButton* InventoryGroup::button(const QString& caption) const {
  for (QPushButton* b : buttons_) {
    if (b->text() == caption) return b;
  }
  return nullptr;
}

QListWidget* InventoryGroup::listWidget() const {
  return arrays_.listWidget();
}

bool InventoryGroup::attached() const {
  return context_.game.gamePid > 0;
}

// Shows the inventory where the game keeps it, without a takeover. Passing false leaves the list's
// marks as they were, and without a game the grid is reset but gets no rows.
void InventoryGroup::listHeldItems() {
  grid_.reset(GridMode::HeldItems);
  arrays_.fillList(ListUse::Items);
  if (attached()) {
    arrays_.showArray(ReadHeldEntries(context_.memory, context_.game.gamePid,
                              InventoryArray(context_.game.table)),
              false);
  }
  context_.sounds.PlayOn();
}

bool InventoryGroup::openItemAdding(ArrayCopy* copy) {
  return arrays_.takeOver(GridMode::AddItems, copy);
}

bool InventoryGroup::openMonsterRegister(ArrayCopy* copy) {
  return arrays_.takeOver(GridMode::MonsterRegister, copy);
}

// Adds the current list row to the array the grid mode stands for, then brings grid and list in
// line with the outcome. Without a game or a current row it returns silently; in a mode that does
// not add, it only plays the sound.
void InventoryGroup::addChosenEntry() {
  InventoryItemList& list = arrays_.itemList();
  const GridMode mode = grid_.mode();
  const bool items = mode == GridMode::AddItems || mode == GridMode::HeldItems;
  const int row = list.widget()->currentRow();
  if (!attached() || row < 0) return;
  // Only the modes set by a takeover add; the others only sound. The list must hold what the
  // mode adds.
  const bool adding = (mode == GridMode::AddItems && list.use() == ListUse::Items) ||
                      (mode == GridMode::MonsterRegister && list.use() == ListUse::Monsters);
  if (!adding || row >= list.rowCount()) {
    context_.sounds.PlayOn();
    return;
  }
  const GameArray array =
      items ? InventoryArray(context_.game.table) : RegisterArray(context_.game.table);
  ArrayEntry entry{list.idAt(row), 0, 0};
  if (array.hasCount()) {
    entry.count = BoxNumber(quantity_->text());
    // ItemRows copies the catalog from row 0 without skipping any, so the list row is also the
    // catalog row the record address is computed from: row 5 gives the item table's start plus
    // five strides.
    entry.record = ItemRecordAddress(context_.game.table, row);
  }
  // A new, invalid copy for each activation makes AddArrayEntry read the array from the game
  // instead of relying on what an earlier click saw.
  ArrayCopy copy;
  const AddOutcome outcome =
      AddArrayEntry(context_.memory, context_.game.gamePid, array, entry, copy);
  // Register rows have no count to edit, so column 1 is made current for them.
  const int column = array.hasCount() ? kCountColumn : 1;
  if (outcome.retaken) {
    // The game had moved the array back to its own storage: show what it holds now.
    std::vector<ArrayEntry> before = copy.entries;
    // The copy already includes the new entry, which is appended to the grid further down. If the
    // game held 3 entries, the copy has 4: the first 3 are shown here and the new one becomes grid
    // row 4, not a second row for the same entry.
    if (outcome.result == AddResult::Added) before.pop_back();
    arrays_.showArray(before, true);
  }
  if (outcome.result == AddResult::Added) {
    grid_.appendRow(outcome.index + 1, list.nameAt(row),
                    array.hasCount() ? std::optional<int32_t>(entry.count) : std::nullopt);
    list.mark(row);
  }
  // Grid rows count from 1 and entries from 0, hence the + 1. A held entry is selected too, which
  // shows where it is; a refused one has index -1 and so no row to select.
  if (outcome.result != AddResult::Refused) grid_.makeCurrent(outcome.index + 1, column);
  context_.sounds.PlayOn();
}

void InventoryGroup::findNextItem() {
  QListWidget* list = arrays_.listWidget();
  const std::string wanted = QStringToGbk(search_->text());
  const int rows = list->count();
  // With no current row, currentRow is -1 and the search starts at row 0. With row 4 current it
  // starts at row 5, so repeated searches step from match to match.
  const int start = list->currentRow() + 1;
  for (int a = start; a < rows; ++a) {
    // The text as the list shows it, mark included, compared byte for byte in GBK.
    const std::string text = QStringToGbk(list->item(a)->text());
    if (text.find(wanted) != std::string::npos) {
      list->setCurrentRow(a);
      list->scrollToItem(list->item(a));
      context_.sounds.PlayOn();
      return;
    }
  }
  // With no match further down, the first row becomes current whether it matches or not, and the
  // next search goes on from row 1.
  if (rows > 0) {
    list->setCurrentRow(0);
    list->scrollToItem(list->item(0));
  }
  context_.sounds.PlayOn();
}

void InventoryGroup::removeAllItems() {
  EmptyArray(context_.memory, context_.game.gamePid, InventoryArray(context_.game.table));
  grid_.clear();
  context_.sounds.PlayOn();
}

void InventoryGroup::toggleRegisterSwitch() {
  const SwitchToggle toggle =
      ToggleRegisterSwitch(context_.memory, context_.game.gamePid, context_.game.table);
  // The box follows the byte found in the game, not the click: a byte of 1 gives `after` 0, so the
  // box is cleared and the off sound plays. Setting it here also keeps it right when a hotkey runs
  // the action and nothing was clicked.
  switch_->setChecked(toggle.after != 0);
  if (toggle.before != 0) {
    context_.sounds.PlayOff();
  } else {
    context_.sounds.PlayOn();
  }
}

void InventoryGroup::showLevelTable() {
  grid_.reset(GridMode::LevelRows);
  if (attached()) {
    const LevelTableValues values = ReadLevelTable(context_.memory, context_.game);
    grid_.table()->setUpdatesEnabled(false);
    for (int i = 1; i <= kLevelTableEntries; ++i) {
      // Grid row i shows values[i - 1] and is labelled with level i - 1, so row 1 stands for level
      // 0.
      grid_.appendRow(i, QStringLiteral("第%1级").arg(i - 1), values[static_cast<size_t>(i - 1)]);
    }
    grid_.table()->setUpdatesEnabled(true);
  }
  context_.sounds.PlayOn();
}

void InventoryGroup::halveLevelTable() {
  if (attached()) HalveLevelTable(context_.memory, context_.game);
  // Reads the table again after halving, so the grid shows what the game holds and not numbers
  // computed from the old rows.
  showLevelTable();
}
