#pragma once

#include <functional>

class QGridLayout;
class QGroupBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QVBoxLayout;
class QWidget;

// The column a record page's list group shows, top to bottom: the button that reads the game's
// own names, a holder for the page's name controls, the record address, the list of records and
// the search row. The group keeps what the controls do; this only lays them out and names them.
struct RecordListTexts {
  const char* readNames = nullptr;   // the button's caption
  const char* list = nullptr;        // the list's accessible name
  const char* searchText = nullptr;  // the search box's first text
  const char* searchName = nullptr;  // the search box's accessible name
};

struct RecordListWidgets {
  QPushButton* readNames = nullptr;
  QWidget* holder = nullptr;
  QLineEdit* address = nullptr;
  QListWidget* list = nullptr;
  QLineEdit* search = nullptr;
  QPushButton* searchButton = nullptr;
};

// `fillHolder`, when given, builds the name controls in the holder at once, so that they take
// their place in the keyboard's focus order before the address and the list.
RecordListWidgets BuildRecordList(QGroupBox& group, const RecordListTexts& texts,
                                  const std::function<void(QWidget& holder)>& fillHolder = {});

// The read-only "内存地址" box with its label in row `row` of `grid`: the address of the record
// the page shows.
QLineEdit* AddRecordAddressRow(QGridLayout& grid, int row, QWidget& parent);

// A scrolled column filling `group`: the layout the page adds its field sections to.
QVBoxLayout* ScrolledColumn(QGroupBox& group);
