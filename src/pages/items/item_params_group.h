#pragma once

#include <QGroupBox>
#include <array>
#include <memory>

#include "pages/items/item_params_rules.h"
#include "shell/editor_context.h"
#include "shell/record_list.h"
#include "shell/record_field_controls.h"

class CatalogModels;
class QLineEdit;
class QListWidget;
class QPushButton;

// The group "物品参数读取": the list of all items with its search, the button that reads the
// game's own names, the name box of the chosen item and its record address.
class ItemParamsReadGroup : public QGroupBox {
 public:
  ItemParamsReadGroup(const EditorContext& context, const CatalogModels& catalogs,
                      QWidget* parent = nullptr);

  QListWidget* list() const { return column_.list; }
  QLineEdit* searchBox() const { return column_.search; }
  QPushButton* searchButton() const { return column_.searchButton; }
  QPushButton* readNamesButton() const { return column_.readNames; }
  QLineEdit* addressBox() const { return column_.address; }
  // Where the editing group puts the name box.
  QWidget* nameHolder() const { return column_.holder; }

  // "读取物品名称": the list shows the 408 names the game holds now.
  void reloadItemNames();
  // "搜索": selects the next row holding the search text (row 0 when none does).
  void findNextItem();
  // A renamed item keeps its new name in the list row.
  void renameSelectedRow(const QString& name);

 private:
  EditorContext context_;
  // The list column's widgets, laid out by BuildRecordList.
  RecordListWidgets column_;
};

// The group "物品参数修改": every field of the chosen item record, each written back as soon
// as the user changes it. The parts that only some item types have are shown for those types.
class ItemParamsEditGroup : public QGroupBox {
 public:
  ItemParamsEditGroup(const EditorContext& context, const CatalogModels& catalogs,
                      ItemParamsReadGroup& reader, QWidget* parent = nullptr);

  // ReadItemRecord: the list row `row` was chosen. Reads the record in one block and shows it;
  // writes nothing. Without a game or a row it only plays the sound.
  void readItemRecord(int row);

  RecordFieldControls& controls() { return *controls_; }
  uint32_t currentRecord() const { return controls_->record(); }
  QWidget* section(ItemSection which) const { return sections_[which]; }

 private:
  void buildSections();
  void showType(int type);

  EditorContext context_;
  ItemParamsReadGroup& reader_;
  std::unique_ptr<RecordFieldControls> controls_;
  std::array<QWidget*, kItemSectionCount> sections_{};
  bool recordRead_ = false;
};

class MainWindow;
struct ItemParamsPage {
  ItemParamsReadGroup* reader = nullptr;
  ItemParamsEditGroup* editor = nullptr;
};
// Puts both groups of the page "物品参数" in place of their placeholders and wires the list.
ItemParamsPage InstallItemParamsGroups(MainWindow& window, const EditorContext& context,
                                       const CatalogModels& catalogs);
