#pragma once

#include <QString>
#include <cstdint>
#include <optional>

#include "pages/items/quantity_rules.h"

class QTableWidget;

// The three-column grid of the page "物品剧情" as both of its groups use it: what it shows
// (GridMode), its rows in the program's numbering (row 0 is the header, so data row r stands for
// entry r - 1), and the cell remembered when an edit began. The window owns the table widget.
class QuantityGrid {
 public:
  explicit QuantityGrid(QTableWidget* table);

  QTableWidget* table() const { return table_; }
  GridMode mode() const { return mode_; }

  // Switches to `mode`: its header texts, no data rows, the grid enabled.
  void reset(GridMode mode);
  // No data rows; the mode stays.
  void clear();
  // Data rows plus the header row, as the program counts them (1 when empty).
  int rowCount() const;

  // A new last row: its 1-based number, the name and, where the list has one, the value.
  void appendRow(int number, const QString& name, std::optional<int32_t> value);
  // Shows a value in the value column of data row `row`; rows that do not exist are ignored.
  void showValue(int row, int32_t value);
  QString text(int row, int column) const;
  // Makes a cell current (and visible); a cell that does not exist is ignored.
  void makeCurrent(int row, int column);
  // The current data row, 0 when there is none.
  int currentRow() const;

  // The cell whose edit began last (both 0 before the first edit).
  void rememberCell(int row, int column) {
    rememberedRow_ = row;
    rememberedColumn_ = column;
  }
  int rememberedRow() const { return rememberedRow_; }
  int rememberedColumn() const { return rememberedColumn_; }

 private:
  QTableWidget* table_;
  GridMode mode_ = GridMode::None;
  int rememberedRow_ = 0;
  int rememberedColumn_ = 0;
};
