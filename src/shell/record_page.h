#pragma once

#include <QGroupBox>
#include <QPointer>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "shell/editor_context.h"
#include "shell/record_field_controls.h"
#include "shell/record_list.h"

class CatalogModels;
class QListWidget;
class QVBoxLayout;

// A record page (items, skills, enemies, combos) is a list of the game's records beside the
// fields of the chosen one. Everything these pages do alike lives here: the list with its
// first rows, "读取…名称" (the game's own names, refilled without loading), the search, the
// record address, one block read of the record on every change of the list's row (shown
// texts only, nothing written, then the prompt sound), the writes of every field through
// RecordFieldControls, and the rename of a list row after a name is written. What a page is
// comes from a RecordPageDescriptor; the few things one page does besides are hooks on its groups.
//
//   RecordPage page = MakeRecordPage(ItemParamsDescriptor(), context, catalogs);  // both groups
//   InstallRecordPage(window, std::move(page));   // or InstallRecordPage(window, descriptor, ...)
//
// A page with one group (editTitle null in its descriptor) keeps its fields beside the list in
// the list group itself, and has no search row.

// One container of the field column: a plain widget, or a titled group box; hidden ones are
// filled and written like the others but never shown.
struct RecordSectionDescriptor {
  const char* title = nullptr;  // null: a plain widget
  bool hidden = false;
  bool box = false;  // a QGroupBox even without a title (a frame around a sub-group)
};

// Which writes a page's fields may make.
enum class RecordWriteGate : uint8_t {
  Always,           // every edit writes (to address 0, failing, before the first load)
  AfterFirstLoad,   // nothing is written until a record has been loaded
  NameWhileChosen,  // the name row writes only while a list row is chosen
};

class RecordFieldColumn;

struct RecordPageDescriptor {
  const char* listTitle = "";          // the group with the list, "物品参数读取"
  const char* editTitle = nullptr;     // the group with the fields; null: one group
  RecordListTexts texts{};             // searchText and searchName null without a search
  RecordFieldTable fields{};           // the record's fields, each row's section below
  std::span<const RecordSectionDescriptor> sections{};  // the field column, top to bottom
  std::span<const int> pairs{};        // label and control pairs per line, per section
  int holderSection = -1;              // the section that is the list column's holder, or -1
  bool scrolled = true;                // the field column scrolls inside its group

  // Fields built into the list column's holder at once with controls of their own (so that
  // they come before the list in the keyboard's focus order); they load from the same block.
  RecordFieldTable holderFields{};
  // The block a load reads, when more than the fields' span (SpanOf): size 0 keeps the span.
  RecordSpan span{};

  // The list's rows at start-up, from the catalogs.
  void (*firstRows)(const CatalogModels& catalogs, QListWidget& list) = nullptr;
  // "读取…名称": the names the game holds now, GBK, one per row.
  std::vector<std::string> (*readNames)(const ProcessMemory& memory, const GameLink& game) =
      nullptr;
  // The address of list row `row`'s record, or none (a row beyond the records).
  std::optional<uint32_t> (*address)(const GameLink& game, int row) = nullptr;

  // The row of `fields` whose text write renames the chosen list row (-1: none). A text
  // written in a holder field renames the row `renamedRow` gives.
  int nameRow = -1;
  // The list row a holder field's write renames, for the record it was written to; -1 none.
  int (*renamedRow)(const GameLink& game, uint32_t record, int rowCount) = nullptr;
  RecordWriteGate gate = RecordWriteGate::Always;
  // The search compares the rows' GBK bytes as the game gave them (kept with every refill
  // and rename), instead of the rows' texts converted back to GBK.
  bool searchStoredBytes = false;
  // Page-specific set-up of the built column: catalog models, members' names, entries, the
  // sections shown before any load.
  void (*setUp)(RecordFieldColumn& column, const CatalogModels& catalogs) = nullptr;
  // Hooks around a load, with the block read and the list row: before the fields show the
  // record, and after.
  void (*beforeLoad)(RecordFieldColumn& column, const RecordBytes& record, int row) = nullptr;
  void (*afterLoad)(RecordFieldColumn& column, const RecordBytes& record, int row) = nullptr;
};

// The field column of a record page: its sections and the controls built from the field
// table of the page's descriptor. Lives in the edit group, or beside the list in a page of
// one group.
class RecordFieldColumn {
 public:
  // Makes the sections in `parent` (scrolled or in a plain column, as the descriptor says); the
  // holder section, when the descriptor has one, is `holder`.
  RecordFieldColumn(const RecordPageDescriptor& descriptor, const EditorContext& context,
                    const CatalogModels& catalogs, QWidget& parent, QWidget* holder);

  RecordFieldControls& controls() { return controls_; }
  QWidget* section(int which) const;
  // The widget the column was made in.
  QWidget* owner() const { return owner_; }

 private:
  QWidget* owner_;
  RecordFieldControls controls_;
  std::vector<QWidget*> sections_;
};

// The group "…修改" of a page of two groups: the field column.
class RecordEditGroup : public QGroupBox {
 public:
  RecordEditGroup(const RecordPageDescriptor& descriptor, const EditorContext& context,
                  const CatalogModels& catalogs, QWidget* holder = nullptr,
                  QWidget* parent = nullptr);

  RecordFieldColumn& column() { return *column_; }
  RecordFieldControls& controls() { return column_->controls(); }
  uint32_t currentRecord() const { return column_->controls().record(); }
  QWidget* section(int which) const { return column_->section(which); }

 private:
  std::unique_ptr<RecordFieldColumn> column_;
};

// The group "…读取": the list column, and in a page of one group the fields beside it. Every
// change of the list's current row, the user's or the search's, loads that row's record.
class RecordListGroup : public QGroupBox {
 public:
  RecordListGroup(const RecordPageDescriptor& descriptor, const EditorContext& context,
                  const CatalogModels& catalogs, QWidget* parent = nullptr);
  ~RecordListGroup() override;

  // Where loads show the record (the edit group's column); a page of one group has its own.
  void setFields(RecordFieldColumn& column);

  // The list's row `row` was chosen: with a game and a record for the row, shows the record's
  // address, reads the record in one block and shows it in every field; writes nothing. Plays
  // the prompt sound in every case.
  void loadRecord(int row);
  // "读取…名称": the list shows the names the game holds now; nothing loads meanwhile.
  void readNames();
  // "搜索": selects the next row holding the search text (row 0 when none does).
  void findNext();

  // The record the fields write to: 0 until one is loaded.
  uint32_t currentRecord() const;
  RecordFieldColumn* fields() const { return columnOwner_ ? column_ : nullptr; }
  RecordFieldControls* holderFields() const { return holderFields_.get(); }
  QWidget* holder() const { return listColumn_.holder; }
  QListWidget* list() const { return listColumn_.list; }
  QLineEdit* searchBox() const { return listColumn_.search; }
  QPushButton* searchButton() const { return listColumn_.searchButton; }
  QPushButton* readNamesButton() const { return listColumn_.readNames; }
  QLineEdit* addressBox() const { return listColumn_.address; }
  QWidget* section(int which) const { return fields() ? fields()->section(which) : nullptr; }

 private:
  void buildOneGroup(const CatalogModels& catalogs);
  void showRows(std::vector<std::string> gbkRows);
  void renameRow(int row, const QString& written);

  const RecordPageDescriptor& descriptor_;
  EditorContext context_;
  RecordListWidgets listColumn_{};
  std::unique_ptr<RecordFieldControls> holderFields_;
  std::unique_ptr<RecordFieldColumn> ownColumn_;  // a page of one group
  RecordFieldColumn* column_ = nullptr;
  // The edit group is a sibling in the window; it may go first when the window closes.
  QPointer<QWidget> columnOwner_;
  // The GBK text of every list row, which a search by stored bytes compares.
  std::vector<std::string> rowBytes_;
  bool loaded_ = false;
};

class MainWindow;
// The groups of one record page; a page of one group has no edit group.
struct RecordPage {
  std::unique_ptr<RecordListGroup> list;
  std::unique_ptr<RecordEditGroup> edit;
};
// Builds a page's groups in the order that gives its focus order: the list group first, then
// the edit group with the list's holder (unless the holder has fields of its own, when the
// edit group comes first, as the window has always made them).
RecordPage MakeRecordPage(const RecordPageDescriptor& descriptor, const EditorContext& context,
                          const CatalogModels& catalogs);
// Puts the groups in place of their placeholders; the window owns them from then on.
struct InstalledRecordPage {
  RecordListGroup* list = nullptr;
  RecordEditGroup* edit = nullptr;
};
InstalledRecordPage InstallRecordPage(MainWindow& window, RecordPage page);
InstalledRecordPage InstallRecordPage(MainWindow& window, const RecordPageDescriptor& descriptor,
                                      const EditorContext& context, const CatalogModels& catalogs);
