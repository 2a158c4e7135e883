#pragma once

#include <QGroupBox>
#include <QPointer>
#include <string>
#include <vector>

#include "pages/battle/enemy_params_edit_group.h"
#include "shell/editor_context.h"
#include "shell/record_field_controls.h"

class CatalogModels;
class QLineEdit;
class QListWidget;
class QPushButton;
class ValueBox;

// The group "敌人参数读取" of page 8: the list of enemy kinds, the name box of the kind last
// loaded, its record address, and a search by name. Choosing a row loads that kind's record
// into the editing group. At start-up the list holds the enemy model catalog's 167 rows; after
// "读取敌人名称" it holds the 162 names the game stores.
class EnemyListGroup : public QGroupBox {
 public:
  EnemyListGroup(const EditorContext& context, const CatalogModels& catalogs,
                 EnemyEditGroup& editor, QWidget* parent = nullptr);
  ~EnemyListGroup() override;

  // "读取敌人名称": the list becomes the 162 names stored in the game.
  void readEnemyNames();
  // The list's current row changed: shows that row's record here and in the editing group,
  // when there is a game and the row has a record. Writes nothing.
  void loadEnemyRecord();
  // "搜索": selects the next row whose name holds the search text, else row 0.
  void findNextEnemy();

  // The record the name box and the editing group write to; 0 until a record is loaded.
  uint32_t currentRecord() const { return name_.record(); }

  QListWidget* list() const { return list_; }
  ValueBox* nameBox() const { return name_.box(0); }
  QLineEdit* addressBox() const { return address_; }
  QLineEdit* searchBox() const { return search_; }
  QPushButton* readNamesButton() const { return readNames_; }
  QPushButton* searchButton() const { return searchButton_; }

 private:
  void buildControls(const CatalogModels& catalogs);
  void showRows(std::vector<std::string> gbkRows);
  void renameRow(const QString& written);

  EditorContext context_;
  // The editing group is a sibling in the window; it may go first when the window closes.
  QPointer<EnemyEditGroup> editor_;
  RecordFieldControls name_;
  // The GBK text of every list row, which the search compares byte for byte.
  std::vector<std::string> rowBytes_;

  QPushButton* readNames_ = nullptr;
  QLineEdit* address_ = nullptr;
  QListWidget* list_ = nullptr;
  QLineEdit* search_ = nullptr;
  QPushButton* searchButton_ = nullptr;
};
