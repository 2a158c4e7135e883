/*
 * Builds the shared Qt layout pieces of a record page. BuildRecordList fills a two-column grid in
 * the group and calls AddRecordAddressRow for its third row, while ScrolledColumn prepares a
 * scrolling area for field sections. No signals are connected here: the caller gets plain
 * pointers, and the widgets belong to their Qt parents.
 */
#include "shell/record_list.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

RecordListWidgets BuildRecordList(QGroupBox& group, const RecordListTexts& texts,
                                  const std::function<void(QWidget& holder)>& fillHolder) {
  RecordListWidgets w;
  auto* grid = new QGridLayout(&group);
  w.readNames = new QPushButton(QString::fromUtf8(texts.readNames), &group);
  grid->addWidget(w.readNames, 0, 0, 1, 2);
  w.holder = new QWidget(&group);
  grid->addWidget(w.holder, 1, 0, 1, 2);
  if (fillHolder) fillHolder(*w.holder);
  w.address = AddRecordAddressRow(*grid, 2, group);

  w.list = new QListWidget(&group);
  w.list->setAccessibleName(QString::fromUtf8(texts.list));
  grid->addWidget(w.list, 3, 0, 1, 2);
  // The list's row alone has a stretch factor, so spare height goes to the list.
  grid->setRowStretch(3, 1);

  w.search = new QLineEdit(QString::fromUtf8(texts.searchText), &group);
  w.search->setAccessibleName(QString::fromUtf8(texts.searchName));
  w.searchButton = new QPushButton(QStringLiteral("搜索"), &group);
  grid->addWidget(w.search, 4, 0);
  grid->addWidget(w.searchButton, 4, 1);
  return w;
}

QLineEdit* AddRecordAddressRow(QGridLayout& grid, int row, QWidget& parent) {
  auto* label = new QLabel(QStringLiteral("内存地址"), &parent);
  auto* address = new QLineEdit(&parent);
  address->setReadOnly(true);
  label->setBuddy(address);
  address->setAccessibleName(label->text());
  grid.addWidget(label, row, 0);
  grid.addWidget(address, row, 1);
  return address;
}

// The group must not have a layout yet. The returned layout belongs to the inner widget, so
// sections need its parentWidget() as parent to scroll.
QVBoxLayout* ScrolledColumn(QGroupBox& group) {
  auto* outer = new QVBoxLayout(&group);
  auto* scroll = new QScrollArea(&group);
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  outer->addWidget(scroll);
  auto* inner = new QWidget(scroll);
  scroll->setWidget(inner);
  return new QVBoxLayout(inner);
}
