#pragma once

#include <QString>
#include <functional>
#include <span>
#include <vector>

#include "shell/editor_context.h"
#include "shell/record_fields.h"

class CatalogListModel;
class CatalogSelector;
class QCheckBox;
class QComboBox;
class QLabel;
class QPlainTextEdit;
class QWidget;
class ValueBox;

// The controls of one record page, made from its field table (record_fields.h): one control
// per row, in table order, each named by its caption; one load that shows a record in them
// (shown texts only: nothing is written while loading); and one binder that gives every
// control its write action from the same row. Writes go to the record address set with
// setRecord() through the context's memory and attach state.
//
//   constexpr RecordField kFields[] = {{.caption = "价格", .offset = 0x260}, ...};
//   RecordFieldControls controls(kFields, context);
//   controls.build({rightGroup, weaponSection});   // row.section picks the container
//   controls.selector(kModelRow)->setModel(catalogs.itemModels());
//   ...on a list row: controls.setRecord(address); controls.load(RecordBytes::Read(...));
//
// Controls by kind: Number, Float, Linked and single-line Text rows get a ValueBox (the
// buddy of a QLabel showing the caption); multi-line Text rows a plain-text box; Index, Data
// and Flags rows a QComboBox; Toggle rows a QCheckBox with the caption as its text. Every
// control carries its row's name (the caption unless the row gives one) as accessible name.
// The controls belong to the containers they are placed in; this object must outlive none of
// them but must live as long as they do (the page's group keeps it as a member).
class RecordFieldControls {
 public:
  RecordFieldControls(RecordFieldTable table, const EditorContext& context);
  ~RecordFieldControls();
  RecordFieldControls(const RecordFieldControls&) = delete;
  RecordFieldControls& operator=(const RecordFieldControls&) = delete;

  // Builds and binds every row's control into `sections[row.section]`, whose grid layout
  // (made when it has none) gets the label and control pairs in table order,
  // `pairsPerLine` pairs to a line; a multi-line box takes a line of its own.
  void build(std::span<QWidget* const> sections, int pairsPerLine = 2);
  void build(std::initializer_list<QWidget*> sections, int pairsPerLine = 2) {
    build(std::span<QWidget* const>(sections.begin(), sections.size()), pairsPerLine);
  }
  // The same with a number of pairs per line for each section (2 for sections past the end).
  void build(std::span<QWidget* const> sections, std::span<const int> pairsPerSection);
  // Builds and binds one row's control (and its label) in `container` without placing it, for
  // a group whose own layout places them (the battle group's boxes beside its check boxes).
  QWidget* buildUnplaced(int row, QWidget* container);

  // Where the writes go until the next setRecord; 0 (nothing chosen yet) makes them fail in
  // the game.
  void setRecord(uint32_t address) { record_ = address; }
  uint32_t record() const { return record_; }

  // Shows the record in every control that the row does not leave to the page (skipLoad).
  // Writes nothing and plays nothing.
  void load(const RecordBytes& record);
  // The stretch a load reads in one block: by default the span of the table's fields
  // (SpanOf); a page whose Linked rows or own reads reach further sets its whole record.
  RecordSpan span() const { return span_; }
  void setSpan(RecordSpan span) { span_ = span; }
  // Reads the record at `address` in one block, remembers it for the writes and loads it.
  void readAndLoad(uint32_t address);

  // After a Text row's write: the row and the text written (for a list row that shows it).
  std::function<void(int row, const QString& written)> textWritten;
  // Before any write: false keeps the control from writing (the name box of a page that
  // writes only while a list row is chosen).
  std::function<bool(int row)> mayWrite;

  int rowCount() const { return static_cast<int>(table_.size()); }
  const RecordField& field(int row) const { return table_[static_cast<size_t>(row)]; }
  // The row's control, or nullptr when the row has another kind of control.
  QWidget* control(int row) const;
  ValueBox* box(int row) const;
  QPlainTextEdit* textArea(int row) const;
  QComboBox* selector(int row) const;
  QCheckBox* check(int row) const;
  QLabel* label(int row) const;  // nullptr for check boxes and rows without caption
  // The first row whose name (accessible name) is `name`, or -1.
  int rowNamed(const QString& name) const;

  // Renames a row's caption at run time (check boxes captioned with the members' names):
  // the label or check text and the accessible name follow.
  void setCaption(int row, const QString& caption);
  // Gives a selector row its entries from a model (a catalog); the entry index is the row,
  // the item data the model's Qt::UserRole.
  void setModel(int row, CatalogListModel* model);

  // The row's control shows `text` and writes it exactly as the user's edit would (a box set
  // to "0" after a choice beside it).
  void applyText(int row, const QString& text);

 private:
  struct Row;
  void buildRow(int row, QWidget* container);
  void bind(int row);
  void fillEntries(int row);
  void showRow(int row, const RecordBytes& record);
  void writeBox(int row, const QString& text);
  void afterWrite(int row);
  RecordTarget target() const;

  RecordFieldTable table_;
  EditorContext context_;
  RecordSpan span_;
  uint32_t record_ = 0;
  std::vector<Row> rows_;
};
