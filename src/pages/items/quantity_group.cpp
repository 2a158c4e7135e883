/*
 * Writes counts into the running game from grid edits and buttons, and keeps the grid and the list
 * beside it in step with what was written. For a cell edit the delegate reports the cell when its
 * editor opens and again once the text is in the grid; only then is the text converted and
 * written. The buttons for listed rows write straight to those rows' addresses. The buttons that
 * add entries first take over the game's array into a local copy, add to both, and update the
 * display at the end; they do nothing until setArrays() has been called.
 */
#include "pages/items/quantity_group.h"

#include <QEvent>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <functional>

#include "link/game_watcher.h"
#include "link/process_memory.h"
#include "link/prompt_sounds.h"
#include "pages/items/inventory_arrays.h"
#include "shell/box_number.h"

namespace {

// The captions that follow the number box: prefix, then the box's text.
struct CountButton {
  const char* prefix;
  void (QuantityGroup::*action)();
};
// The order matters: updateCaptions() pairs entry i with buttons_[i], so these buttons must be the
// first ones created and in this sequence.
constexpr CountButton kCountButtons[] = {
    {"选中＝", &QuantityGroup::setCurrentRow},
    {"拥有＝", &QuantityGroup::setAllListed},
    {"全部物品＝", &QuantityGroup::setAllItems},
    {"未得物品＝", &QuantityGroup::addMissingItems},
};
const QString kInitialNumber = QStringLiteral("99");
// Compared with the grid's rowCount(), which includes the header, hence the extra one.
constexpr int kMonsterRowsWhenAllHeld = kMonsterCount + 1;

// Tells the group when an editor opens on a cell and when its text is committed: the user's
// edits only, never the texts the program shows.
class GridEditDelegate final : public QStyledItemDelegate {
 public:
  GridEditDelegate(QuantityGroup* group, QObject* parent)
      : QStyledItemDelegate(parent), group_(group) {}

  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                        const QModelIndex& index) const override {
    // Model rows start at 0 and the grid's at 1; columns are the same in both. The cell is
    // remembered here because the commit and the Enter key later act on it without being told
    // which cell it was.
    group_->cellEditStarting(index.row() + 1, index.column());
    QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
    // While the editor is open it has the keyboard focus, so the filter on the table alone would
    // miss an Enter released there.
    if (editor) editor->installEventFilter(group_);
    return editor;
  }
  void setModelData(QWidget* editor, QAbstractItemModel* model,
                    const QModelIndex& index) const override {
    // The text has to reach the model first, since cellEditEnded() reads it back from the grid.
    QStyledItemDelegate::setModelData(editor, model, index);
    group_->cellEditEnded();
  }

 private:
  QuantityGroup* group_;
};

}  // namespace

QuantityGroup::QuantityGroup(const EditorContext& context, QTableWidget* table, QWidget* parent)
    : QGroupBox(QStringLiteral("物品数量修改"), parent), context_(context), grid_(table) {
  buildControls(table);
}

void QuantityGroup::buildControls(QTableWidget* table) {
  auto* layout = new QGridLayout(this);
  table->setParent(this);
  table->setAccessibleName(QStringLiteral("物品数量表"));
  // Stays disabled until the grid's first reset(), so no cell can be edited before there is a mode
  // to say where edits go.
  table->setEnabled(false);
  table->setItemDelegate(new GridEditDelegate(this, table));
  table->installEventFilter(this);
  layout->addWidget(table, 0, 0, 1, 2);

  number_ = new QLineEdit(kInitialNumber, this);
  number_->setAccessibleName(QStringLiteral("数量值"));
  // Connected after the box has its first text and before the buttons exist; the captions are
  // therefore set by the direct call below, once buttons_ is filled.
  connect(number_, &QLineEdit::textChanged, this, [this] { updateCaptions(); });
  layout->addWidget(number_, 1, 0, 1, 2);
  int place = 0;
  for (const CountButton& count : kCountButtons) {
    auto* button = new QPushButton(this);
    connect(button, &QPushButton::clicked, this,
            [this, action = count.action] { (this->*action)(); });
    buttons_.push_back(button);
    // Places 0 to 3 fill two columns from layout row 2: place 3 lands in row 3, column 1. The
    // count runs on, so the register buttons get places 4 and 5, columns 0 and 1 of row 4.
    layout->addWidget(button, 2 + place / 2, place % 2);
    ++place;
  }
  updateCaptions();

  const std::pair<const char*, void (QuantityGroup::*)()> registerButtons[] = {
      {"怪物登记全开", &QuantityGroup::registerAllMonsters},
      {"怪物登记全关", &QuantityGroup::clearMonsterRegister},
  };
  for (const auto& [caption, action] : registerButtons) {
    auto* button = new QPushButton(QString::fromUtf8(caption), this);
    connect(button, &QPushButton::clicked, this, [this, action = action] { (this->*action)(); });
    buttons_.push_back(button);
    layout->addWidget(button, 4, place % 2);
    ++place;
  }
}

void QuantityGroup::updateCaptions() {
  for (size_t i = 0; i < std::size(kCountButtons); ++i) {
    buttons_[i]->setText(QString::fromUtf8(kCountButtons[i].prefix) + number_->text());
  }
}

// Matches the start of the caption because the count buttons end in the box's current text.
// Returns null when no caption fits.
QPushButton* QuantityGroup::button(const QString& prefix) const {
  for (QPushButton* b : buttons_) {
    if (b->text().startsWith(prefix)) return b;
  }
  return nullptr;
}

bool QuantityGroup::attached() const {
  return context_.game.gamePid > 0;
}

int32_t QuantityGroup::number() const {
  return BoxNumber(number_->text());
}

bool QuantityGroup::eventFilter(QObject* watched, QEvent* event) {
  QTableWidget* table = grid_.table();
  auto* widget = qobject_cast<QWidget*>(watched);
  // The release reaches the grid once the editor has closed, or the editor itself when it is
  // still open; either way it is the Enter of this grid, handled once.
  const bool inGrid = widget && (widget == table || table->isAncestorOf(widget));
  if (inGrid && event->type() == QEvent::KeyRelease) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      // The editor commits its text on a queued call once Enter goes down; moving on waits for
      // that commit so that it never lands on the next cell.
      QMetaObject::invokeMethod(
          this, [this] { enterReleased(); }, Qt::QueuedConnection);
      return true;
    }
  }
  return QGroupBox::eventFilter(watched, event);
}

void QuantityGroup::cellEditStarting(int row, int column) {
  grid_.rememberCell(row, column);
}

void QuantityGroup::cellEditEnded() {
  // Edits in the other columns change only the grid's text; nothing in the game is written for
  // them.
  if (!attached() || grid_.rememberedColumn() != kCountColumn) return;
  const int row = grid_.rememberedRow();
  // The address is worked out at commit time, not when the editor opened, as the game may have
  // moved its array while the user was typing.
  const auto target = GridRowTarget(context_.memory, context_.game, grid_.mode(), row);
  if (!target) return;
  context_.memory.WriteInt32(context_.game.gamePid, *target,
                             BoxNumber(grid_.text(row, kCountColumn)));
}

void QuantityGroup::enterReleased() {
  // Editing goes on one row down in the same column: the next cell is made current and opened
  // for editing directly.
  const int row = grid_.rememberedRow() + 1;
  const int column = grid_.rememberedColumn();
  // With four data rows rowCount() is 5: Enter in row 3 opens row 4, and Enter in row 4 asks for
  // row 5 and stops.
  if (row < 1 || row >= grid_.rowCount()) return;
  grid_.makeCurrent(row, column);
  if (QTableWidgetItem* item = grid_.table()->item(row - 1, column)) grid_.table()->editItem(item);
}

void QuantityGroup::setCurrentRow() {
  const int row = grid_.currentRow();
  if (attached() && row >= 1 && row < grid_.rowCount()) {
    const int32_t value = number();
    // The grid changes only when the row has an address in the game, so rows without one keep
    // their text.
    if (const auto target = GridRowTarget(context_.memory, context_.game, grid_.mode(), row)) {
      context_.memory.WriteInt32(context_.game.gamePid, *target, value);
      grid_.showValue(row, value);
    }
  }
  context_.sounds.PlayOn();
}

// SetListedValues() returns the rows it wrote, and just those are shown with the new value;
// register rows have no target and stay as they are.
void QuantityGroup::setAllListed() {
  if (attached()) {
    const int32_t value = number();
    for (int row :
         SetListedValues(context_.memory, context_.game, grid_.mode(), grid_.rowCount(), value)) {
      grid_.showValue(row, value);
    }
  }
  context_.sounds.PlayOn();
}

void QuantityGroup::setAllItems() {
  walkItems(true);
}

void QuantityGroup::addMissingItems() {
  walkItems(false);
}

// Runs both catalog buttons: setHeld decides whether items already held get the new count or keep
// theirs. The takeover comes first because the walk compares against its copy and the results are
// appended to the rows it listed.
void QuantityGroup::walkItems(bool setHeld) {
  if (!attached() || !arrays_) return;
  ArrayCopy copy;
  // A takeover that failed leaves nothing to append to.
  if (!arrays_->takeOver(GridMode::AddItems, &copy)) return;
  // Rows stand for unknown ids too: whether all is held is a matter of the catalog's ids.
  if (!HoldsEveryCatalogId(copy.entries, arrays_->itemList().ids())) {
    const int32_t value = number();
    const auto steps = WalkItemCatalog(context_.memory, context_.game.gamePid, context_.game.table,
                                       arrays_->itemList().ids(), value, setHeld, copy);
    // The walk can add many rows and marks, so painting is held back until both widgets are
    // complete. Both must be switched on again on every path from here.
    grid_.table()->setUpdatesEnabled(false);
    arrays_->listWidget()->setUpdatesEnabled(false);
    bool retaken = false;
    // One retaken step is enough to rebuild everything: indexes returned by earlier steps may
    // belong to the array as it was before the move.
    for (const CatalogWalkStep& step : steps) retaken = retaken || step.outcome.retaken;
    if (retaken) {
      // The game moved the inventory during the walk: show it as it is now.
      arrays_->showArray(copy.entries, true);
    } else {
      showWalk(steps, value, setHeld);
    }
    arrays_->listWidget()->setUpdatesEnabled(true);
    grid_.table()->setUpdatesEnabled(true);
  }
  // Jumps to the row numbered kListedItemCount, also when nothing had to be added; makeCurrent()
  // ignores it if the grid is shorter.
  grid_.makeCurrent(kListedItemCount, kCountColumn);
}

void QuantityGroup::showWalk(const std::vector<CatalogWalkStep>& steps, int32_t value,
                             bool setHeld) {
  InventoryItemList& list = arrays_->itemList();
  // Outcome indexes are entry numbers from 0, so index 5 is grid row 6. Added steps are shown in
  // walk order, which keeps each new row at the place of its entry. Other outcomes leave the
  // display alone.
  for (const CatalogWalkStep& step : steps) {
    if (step.outcome.result == AddResult::Added) {
      grid_.appendRow(step.outcome.index + 1, list.nameAt(step.catalogRow), value);
      list.mark(step.catalogRow);
    } else if (step.outcome.result == AddResult::Held && setHeld) {
      grid_.showValue(step.outcome.index + 1, value);
    }
  }
}

void QuantityGroup::registerAllMonsters() {
  if (!attached() || !arrays_) return;
  ArrayCopy copy;
  if (!arrays_->takeOver(GridMode::MonsterRegister, &copy)) return;
  // A full register needs no walk.
  if (grid_.rowCount() == kMonsterRowsWhenAllHeld) return;
  InventoryItemList& list = arrays_->itemList();
  const GameArray array = RegisterArray(context_.game.table);
  bool retaken = false;
  // Additions are collected rather than shown at once, because a later retake makes their indexes
  // useless and the whole array is then shown from the copy instead.
  std::vector<std::pair<int, int>> added;  // list row, entry index
  for (int row = 0; row < list.rowCount(); ++row) {
    const AddOutcome outcome = AddArrayEntry(context_.memory, context_.game.gamePid, array,
                                             ArrayEntry{list.idAt(row), 0, 0}, copy);
    retaken = retaken || outcome.retaken;
    if (outcome.result == AddResult::Added) added.emplace_back(row, outcome.index);
  }
  if (retaken) {
    arrays_->showArray(copy.entries, true);
    return;
  }
  // Register rows carry no value, so the third column stays blank.
  for (const auto& [row, index] : added) {
    grid_.appendRow(index + 1, list.nameAt(row), std::nullopt);
    list.mark(row);
  }
}

void QuantityGroup::clearMonsterRegister() {
  EmptyArray(context_.memory, context_.game.gamePid, RegisterArray(context_.game.table));
  grid_.clear();
  context_.sounds.PlayOn();
}
