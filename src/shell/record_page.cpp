/*
 * Builds a record page from a descriptor and runs it: choosing a list row finds the record's
 * address, reads the record as one block and fills the field controls from that copy.
 * RecordListGroup drives the list, search and loads, while RecordFieldColumn holds the controls,
 * either inside the list group or in a separate RecordEditGroup. setFields connects the two and
 * has to run before a row is chosen, or the load finds no column to fill. MakeRecordPage does this
 * before InstallRecordPage hands the groups to the window.
 */
#include "shell/record_page.h"

#include <QGridLayout>
#include <QLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "link/game_watcher.h"
#include "link/process_memory.h"
#include "link/prompt_sounds.h"
#include "shell/gbk_text.h"
#include "shell/list_search.h"
#include "shell/main_window.h"

RecordFieldColumn::RecordFieldColumn(const RecordPageDescriptor& descriptor,
                                     const EditorContext& context, const CatalogModels& catalogs,
                                     QWidget& parent, QWidget* holder)
    : owner_(&parent),
      controls_(descriptor.fields, context),
      sections_(descriptor.sections.size(), nullptr) {
  QVBoxLayout* column = nullptr;
  QWidget* inner = &parent;
  auto* group = qobject_cast<QGroupBox*>(&parent);
  // Scrolling needs a group box as parent; a plain widget gets the fixed column even when the
  // descriptor asks for scrolling.
  if (descriptor.scrolled && group) {
    column = ScrolledColumn(*group);
    inner = column->parentWidget();
  } else {
    column = new QVBoxLayout(&parent);
    // A plain widget already sits inside its group's margins, so margins of its own would indent
    // the fields twice.
    if (!group) column->setContentsMargins(0, 0, 0, 0);
  }
  for (size_t k = 0; k < descriptor.sections.size(); ++k) {
    // This section lives in the list group, so it is not created or added to the column. Without a
    // holder its entry stays null, which the hiding loop below checks for.
    if (static_cast<int>(k) == descriptor.holderSection) {
      sections_[k] = holder;
      continue;
    }
    const RecordSectionDescriptor& s = descriptor.sections[k];
    QWidget* section = nullptr;
    if (s.title) {
      section = new QGroupBox(QString::fromUtf8(s.title), inner);
    } else if (s.box) {
      section = new QGroupBox(inner);
    } else {
      section = new QWidget(inner);
    }
    sections_[k] = section;
    column->addWidget(section);
  }
  column->addStretch(1);
  for (size_t k = 0; k < descriptor.sections.size(); ++k) {
    if (descriptor.sections[k].hidden && sections_[k]) sections_[k]->hide();
  }
  controls_.build(std::span<QWidget* const>(sections_.data(), sections_.size()), descriptor.pairs);
  if (descriptor.span.size > 0) controls_.setSpan(descriptor.span);
  // Runs last, so that the page's own set-up finds the sections in place and the controls built.
  if (descriptor.setUp) descriptor.setUp(*this, catalogs);
}

// Gives null for an index out of range, and also for the holder section when no holder was passed.
QWidget* RecordFieldColumn::section(int which) const {
  return which >= 0 && which < static_cast<int>(sections_.size())
             ? sections_[static_cast<size_t>(which)]
             : nullptr;
}

RecordEditGroup::RecordEditGroup(const RecordPageDescriptor& descriptor,
                                 const EditorContext& context, const CatalogModels& catalogs,
                                 QWidget* holder, QWidget* parent)
    : QGroupBox(QString::fromUtf8(descriptor.editTitle ? descriptor.editTitle : ""), parent),
      column_(std::make_unique<RecordFieldColumn>(descriptor, context, catalogs, *this, holder)) {}

// A descriptor without an edit title puts list and fields in one group. The list's signal is
// connected at the end, so rows filled in or selected during construction load nothing.
RecordListGroup::RecordListGroup(const RecordPageDescriptor& descriptor,
                                 const EditorContext& context, const CatalogModels& catalogs,
                                 QWidget* parent)
    : QGroupBox(QString::fromUtf8(descriptor.listTitle), parent),
      descriptor_(descriptor),
      context_(context) {
  if (!descriptor_.editTitle) {
    buildOneGroup(catalogs);
  } else {
    std::function<void(QWidget&)> fillHolder;
    if (!descriptor_.holderFields.empty()) {
      holderFields_ = std::make_unique<RecordFieldControls>(descriptor_.holderFields, context_);
      fillHolder = [this](QWidget& holder) {
        holderFields_->build({&holder}, 1);
        if (auto* holderGrid = holder.layout()) holderGrid->setContentsMargins(0, 0, 0, 0);
      };
    }
    listColumn_ = BuildRecordList(*this, descriptor_.texts, fillHolder);
    if (descriptor_.firstRows) descriptor_.firstRows(catalogs, *listColumn_.list);
  }
  QListWidget* list = listColumn_.list;
  // rowBytes_ runs parallel to the list: entry k holds the GBK bytes of row k, which the
  // stored-bytes search compares.
  for (int row = 0; row < list->count(); ++row) {
    rowBytes_.push_back(QStringToGbk(list->item(row)->text()));
  }
  if (holderFields_) {
    // A name edited in the holder renames a list row. The descriptor may work out which row from
    // the record's address; otherwise it is the current one.
    holderFields_->textWritten = [this](int, const QString& written) {
      const int row =
          descriptor_.renamedRow
              ? descriptor_.renamedRow(context_.game, currentRecord(), listColumn_.list->count())
              : listColumn_.list->currentRow();
      renameRow(row, written);
    };
  }
  connect(listColumn_.readNames, &QPushButton::clicked, this, [this] { readNames(); });
  // The one-group layout creates no search row, so the button is null there.
  if (listColumn_.searchButton) {
    connect(listColumn_.searchButton, &QPushButton::clicked, this, [this] { findNext(); });
  }
  // Every change of the current row loads, whether the user or the search made it.
  connect(list, &QListWidget::currentRowChanged, this, [this](int row) { loadRecord(row); });
}

RecordListGroup::~RecordListGroup() {
  // The list goes with the group's children, after the fields' bindings: it must not load.
  listColumn_.list->disconnect(this);
}

void RecordListGroup::buildOneGroup(const CatalogModels& catalogs) {
  // The list column on the left (no search), the fields beside it.
  auto* grid = new QGridLayout(this);
  listColumn_.readNames = new QPushButton(QString::fromUtf8(descriptor_.texts.readNames), this);
  grid->addWidget(listColumn_.readNames, 0, 0, 1, 2);
  listColumn_.list = new QListWidget(this);
  listColumn_.list->setAccessibleName(QString::fromUtf8(descriptor_.texts.list));
  if (descriptor_.firstRows) descriptor_.firstRows(catalogs, *listColumn_.list);
  grid->addWidget(listColumn_.list, 1, 0, 1, 2);
  listColumn_.address = AddRecordAddressRow(*grid, 2, *this);

  auto* fields = new QWidget(this);
  grid->addWidget(fields, 0, 2, 4, 1);
  grid->setColumnStretch(2, 1);
  ownColumn_ =
      std::make_unique<RecordFieldColumn>(descriptor_, context_, catalogs, *fields, nullptr);
  setFields(*ownColumn_);
}

// Keeps a pointer to the column without owning it, then sets its write gate and rename hook. The
// hooks capture a QPointer, which turns null once this group is destroyed.
void RecordListGroup::setFields(RecordFieldColumn& column) {
  column_ = &column;
  columnOwner_ = column.owner();
  RecordFieldControls& controls = column.controls();
  // The edit group may outlive this group while the window closes: its writes then find no
  // list.
  const QPointer<RecordListGroup> self = this;
  switch (descriptor_.gate) {
    case RecordWriteGate::Always:
      break;
    // The gate opens when loadRecord first gets an address, so edits made before that are refused.
    case RecordWriteGate::AfterFirstLoad:
      controls.mayWrite = [self](int) { return self && self->loaded_; };
      break;
    // Restricts the name row alone. With nameRow 3, an edit of row 3 needs a current list row,
    // while one of row 5 passes without it.
    case RecordWriteGate::NameWhileChosen:
      controls.mayWrite = [self](int row) {
        if (!self) return false;
        return row != self->descriptor_.nameRow || self->listColumn_.list->currentRow() >= 0;
      };
      break;
  }
  if (descriptor_.nameRow >= 0) {
    controls.textWritten = [self](int row, const QString& written) {
      if (self && row == self->descriptor_.nameRow) {
        self->renameRow(self->listColumn_.list->currentRow(), written);
      }
    };
  }
}

// The field column's address comes first, then the holder fields'; 0 means there are neither.
uint32_t RecordListGroup::currentRecord() const {
  if (RecordFieldColumn* column = fields()) return column->controls().record();
  return holderFields_ ? holderFields_->record() : 0;
}

// With no current row (-1), no running game or no address for the row, the controls and the
// address box keep what they show, and just the sound plays.
void RecordListGroup::loadRecord(int row) {
  const std::optional<uint32_t> address =
      row >= 0 && context_.game.gamePid > 0 && descriptor_.address
          ? descriptor_.address(context_.game, row)
          : std::nullopt;
  if (address) {
    RecordFieldColumn* column = fields();
    // The address is set before values are loaded, so that a hook or control using the record
    // during the load gets the new one.
    if (holderFields_) holderFields_->setRecord(*address);
    if (column) column->controls().setRecord(*address);
    loaded_ = true;
    listColumn_.address->setText(QString::fromStdString(IntToHex(static_cast<int32_t>(*address))));
    // The holder fields load from this same copy, so the span has to cover them too. A span with
    // first -4 and size 100 reads from address - 4 up to, but not including, address + 96.
    const RecordSpan span = column ? column->controls().span() : SpanOf(descriptor_.fields);
    const RecordBytes record =
        RecordBytes::Read(context_.memory, context_.game.gamePid, *address, span.first, span.size);
    if (holderFields_) holderFields_->load(record);
    if (column) {
      if (descriptor_.beforeLoad) descriptor_.beforeLoad(*column, record, row);
      column->controls().load(record);
      if (descriptor_.afterLoad) descriptor_.afterLoad(*column, record, row);
    }
  }
  context_.sounds.PlayOn();
}

// The list is left without a current row, while the fields and the address box keep the last
// record.
void RecordListGroup::showRows(std::vector<std::string> gbkRows) {
  QListWidget* list = listColumn_.list;
  // Refilling the list is no choice of a row: nothing is read until the user picks one.
  const QSignalBlocker quiet(list);
  list->setUpdatesEnabled(false);
  list->clear();
  QStringList rows;
  rows.reserve(static_cast<int>(gbkRows.size()));
  for (const std::string& row : gbkRows) rows << GbkToQString(row);
  list->addItems(rows);  // these rows carry no item data
  list->setUpdatesEnabled(true);
  // Moved last because the loop above still reads the rows. Keeping the game's own bytes spares
  // the search a conversion to QString and back.
  rowBytes_ = std::move(gbkRows);
}

void RecordListGroup::readNames() {
  if (descriptor_.readNames) showRows(descriptor_.readNames(context_.memory, context_.game));
  context_.sounds.PlayOn();
}

// The search gets the current row as its starting point, -1 when there is none. If the match is
// the row already current, Qt signals no change and the record is not loaded again. A match on
// another row plays the sound twice, once in loadRecord and once here.
void RecordListGroup::findNext() {
  QListWidget* list = listColumn_.list;
  int found = -1;
  if (descriptor_.searchStoredBytes) {
    found = FindNextGbkRow(rowBytes_, QStringToGbk(listColumn_.search->text()),
                              list->currentRow());
  } else {
    QStringList rows;
    rows.reserve(list->count());
    for (int row = 0; row < list->count(); ++row) rows << list->item(row)->text();
    found = FindNextRow(rows, listColumn_.search->text(), list->currentRow());
  }
  if (found >= 0) {
    list->setCurrentRow(found);  // the row change loads the record
    list->scrollToItem(list->item(found));
  }
  context_.sounds.PlayOn();
}

// Updates the shown text and the stored bytes together, so that both kinds of search find the new
// name. A row of -1, meaning nothing is chosen, is ignored.
void RecordListGroup::renameRow(int row, const QString& written) {
  QListWidget* list = listColumn_.list;
  if (row < 0 || row >= list->count()) return;
  list->item(row)->setText(written);
  if (static_cast<size_t>(row) < rowBytes_.size()) {
    rowBytes_[static_cast<size_t>(row)] = QStringToGbk(written);
  }
}

RecordPage MakeRecordPage(const RecordPageDescriptor& descriptor, const EditorContext& context,
                          const CatalogModels& catalogs) {
  RecordPage page;
  // buildOneGroup has already connected the fields to the list, so page.edit stays empty and
  // setFields is not called again.
  if (!descriptor.editTitle) {
    page.list = std::make_unique<RecordListGroup>(descriptor, context, catalogs);
    return page;
  }
  // The order of creation differs. With holder fields, the list group fills its holder itself and
  // the edit group needs nothing from it. Otherwise the edit column places one of its sections in
  // the holder, so the list group must exist first.
  if (!descriptor.holderFields.empty()) {
    page.edit = std::make_unique<RecordEditGroup>(descriptor, context, catalogs);
    page.list = std::make_unique<RecordListGroup>(descriptor, context, catalogs);
  } else {
    page.list = std::make_unique<RecordListGroup>(descriptor, context, catalogs);
    page.edit =
        std::make_unique<RecordEditGroup>(descriptor, context, catalogs, page.list->holder());
  }
  page.list->setFields(page.edit->column());
  return page;
}

// The plain pointers and titles are taken before release() empties the unique_ptrs. Reading a
// title in the same call as release() would depend on the order in which arguments are evaluated.
// The returned edit pointer is null for a one-group page.
InstalledRecordPage InstallRecordPage(MainWindow& window, RecordPage page) {
  InstalledRecordPage installed{page.list.get(), page.edit.get()};
  const QString listTitle = page.list->title();
  window.installGroup(listTitle, page.list.release());
  if (page.edit) {
    const QString editTitle = page.edit->title();
    window.installGroup(editTitle, page.edit.release());
  }
  return installed;
}

InstalledRecordPage InstallRecordPage(MainWindow& window, const RecordPageDescriptor& descriptor,
                                      const EditorContext& context, const CatalogModels& catalogs) {
  return InstallRecordPage(window, MakeRecordPage(descriptor, context, catalogs));
}
