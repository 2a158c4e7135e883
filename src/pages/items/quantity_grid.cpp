/*
 * Fills and reads a table widget whose data rows are numbered from 1, while the widget itself
 * counts from 0. Each access by row takes the program's number, checks it against rowCount() and
 * subtracts one before it touches the widget. reset() picks the mode and its headers and empties
 * the grid; appendRow() then fills it from the top, so row numbers follow the order of the calls.
 */
#include "pages/items/quantity_grid.h"

#include <QTableWidget>
#include <array>

namespace {

using Headers = std::array<const char*, 3>;

constexpr Headers kItemHeaders = {"序号", "    物品名称", "数量"};
constexpr Headers kMonsterHeaders = {"序号", "    怪物名称", "无"};
constexpr Headers kLevelHeaders = {"序号", "     人物等级", "经验"};

const Headers* HeadersOf(GridMode mode) {
  switch (mode) {
    case GridMode::HeldItems:
    case GridMode::AddItems:
      return &kItemHeaders;
    case GridMode::MonsterRegister:
      return &kMonsterHeaders;
    case GridMode::LevelRows:
      return &kLevelHeaders;
    case GridMode::None:
      break;
  }
  return nullptr;
}

}  // namespace

QuantityGrid::QuantityGrid(QTableWidget* table) : table_(table) {}

void QuantityGrid::reset(GridMode mode) {
  mode_ = mode;
  // GridMode::None has no header set, so the header texts then stay as they were; the rows are
  // cleared in either case.
  if (const Headers* headers = HeadersOf(mode)) {
    for (int c = 0; c < static_cast<int>(headers->size()); ++c) {
      auto* header = table_->horizontalHeaderItem(c);
      // A column has no header item until one is set. The table owns the item once it is handed
      // over, so later resets only change its text.
      if (!header) {
        header = new QTableWidgetItem;
        table_->setHorizontalHeaderItem(c, header);
      }
      header->setText(QString::fromUtf8((*headers)[static_cast<size_t>(c)]));
    }
  }
  clear();
  table_->setEnabled(true);
}

void QuantityGrid::clear() {
  table_->setRowCount(0);
}

// The result is an exclusive upper bound for data rows: with three rows it is 4, and the checks
// here let 1 to 3 through.
int QuantityGrid::rowCount() const {
  return table_->rowCount() + 1;
}

void QuantityGrid::appendRow(int number, const QString& name, std::optional<int32_t> value) {
  const int row = table_->rowCount();
  table_->insertRow(row);
  table_->setItem(row, 0, new QTableWidgetItem(QString::number(number)));
  table_->setItem(row, 1, new QTableWidgetItem(name));
  // The cell gets an item even without a value, so it can be read and edited like the others.
  table_->setItem(row, kCountColumn,
                  new QTableWidgetItem(value ? QString::number(*value) : QString()));
}

void QuantityGrid::showValue(int row, int32_t value) {
  if (row < 1 || row >= rowCount()) return;
  if (auto* item = table_->item(row - 1, kCountColumn)) {
    item->setText(QString::number(value));
  } else {
    table_->setItem(row - 1, kCountColumn, new QTableWidgetItem(QString::number(value)));
  }
}

QString QuantityGrid::text(int row, int column) const {
  if (row < 1 || row >= rowCount()) return {};
  const auto* item = table_->item(row - 1, column);
  return item ? item->text() : QString();
}

void QuantityGrid::makeCurrent(int row, int column) {
  if (row < 1 || row >= rowCount() || column < 0 || column >= table_->columnCount()) return;
  table_->setCurrentCell(row - 1, column);
  if (auto* item = table_->item(row - 1, column)) table_->scrollToItem(item);
}

// Qt reports -1 when no cell is current, which becomes 0, the header's number, and so fails the
// callers' test for a row of at least 1.
int QuantityGrid::currentRow() const {
  const int row = table_->currentRow();
  return row < 0 ? 0 : row + 1;
}
