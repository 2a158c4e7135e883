/*
 * Joins a list of items to an editor for the record of the selected row. A row change runs
 * readItemRecord, which works out the record's address, reads the record in one block, fits the
 * type-dependent parts to it and fills the controls. Edits travel the other way through
 * RecordFieldControls, whose callbacks ask recordRead_ for leave to write and pass a new name back
 * to the list. The list row doubles as the record index, so list and game table have to keep the
 * same order.
 */
#include "pages/items/item_params_group.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "link/game_watcher.h"
#include "link/process_memory.h"
#include "link/prompt_sounds.h"
#include "pages/character/member_names.h"
#include "shell/catalog_models.h"
#include "shell/gbk_text.h"
#include "shell/record_list.h"
#include "shell/list_search.h"
#include "shell/main_window.h"

namespace {

const QString kReadGroupTitle = QStringLiteral("物品参数读取");
const QString kEditGroupTitle = QStringLiteral("物品参数修改");

}  // namespace

ItemParamsReadGroup::ItemParamsReadGroup(const EditorContext& context,
                                         const CatalogModels& catalogs, QWidget* parent)
    : QGroupBox(kReadGroupTitle, parent), context_(context),
      column_(BuildRecordList(*this, {.readNames = "读取物品名称",
                                          .list = "物品列表",
                                          .searchText = "物品名称",
                                          .searchName = "物品搜索"})) {
  // The catalog supplies the first rows, so the list has entries before the game's own names are
  // read.
  for (const CatalogEntry& entry : catalogs.items()->entries()) column_.list->addItem(entry.name);

  connect(column_.readNames, &QPushButton::clicked, this, [this] { reloadItemNames(); });
  connect(column_.searchButton, &QPushButton::clicked, this, [this] { findNextItem(); });
}

void ItemParamsReadGroup::reloadItemNames() {
  // A table that cannot be read still gives one empty name per record, so row numbers go on
  // matching record indexes.
  const std::vector<std::string> names = ReadItemNames(context_.memory, context_.game);
  {
    // Refilling is no choice of a row: nothing is read until the user picks one.
    const QSignalBlocker quiet(column_.list);
    column_.list->setUpdatesEnabled(false);
    // Clearing leaves no current row. As the list's signals are blocked, the editing group is not
    // told and keeps the record it loaded last.
    column_.list->clear();
    QStringList rows;
    rows.reserve(static_cast<int>(names.size()));
    for (const std::string& name : names) rows << GbkToQString(name);
    column_.list->addItems(rows);
    column_.list->setUpdatesEnabled(true);
  }
  context_.sounds.PlayOn();
}

void ItemParamsReadGroup::findNextItem() {
  QStringList rows;
  rows.reserve(column_.list->count());
  for (int row = 0; row < column_.list->count(); ++row) rows << column_.list->item(row)->text();
  // The search starts from the current row, which is -1 when nothing is selected. A negative
  // result leaves the selection as it is.
  const int found = FindNextRow(rows, column_.search->text(), column_.list->currentRow());
  if (found >= 0) {
    // Qt signals a row change only when the row differs, so finding the row that is already
    // current does not read its record again.
    column_.list->setCurrentRow(found);  // the row change reads the record
    column_.list->scrollToItem(column_.list->item(found));
  }
  context_.sounds.PlayOn();
}

void ItemParamsReadGroup::renameSelectedRow(const QString& name) {
  // After a refill there is no current item until a row is picked, so a name written in between
  // has no row to go to.
  if (QListWidgetItem* item = column_.list->currentItem()) item->setText(name);
}

ItemParamsEditGroup::ItemParamsEditGroup(const EditorContext& context,
                                         const CatalogModels& catalogs, ItemParamsReadGroup& reader,
                                         QWidget* parent)
    : QGroupBox(kEditGroupTitle, parent),
      context_(context),
      reader_(reader),
      controls_(std::make_unique<RecordFieldControls>(ItemFieldTable(), context)) {
  buildSections();
  // buildSections leaves this slot null because the name box sits in the reader's column. It has
  // to be filled before build receives the array.
  sections_[kItemNameSection] = reader_.nameHolder();
  // Pairs of label and control per line, section by section: an amount and its kind take two.
  constexpr std::array<int, kItemSectionCount> kPairs = {1, 3, 5, 6, 4, 6, 5, 3, 1};
  controls_->build(std::span<QWidget* const>(sections_.data(), sections_.size()), kPairs);
  // A load reads the whole record in one block.
  controls_->setSpan({0, kItemRecordStride});

  controls_->setModel(item_row::kModel, catalogs.itemModels());
  controls_->setModel(item_row::kRecipeAddend, catalogs.items());
  controls_->setModel(item_row::kRecipeResult, catalogs.items());
  // These captions replace 成员1 to 成员5 of the field table. The count must stay within five, since
  // row 12 is already the first element check box.
  for (int m = 0; m < kNamedMemberCount; ++m) {
    controls_->setCaption(item_row::kFirstUser + m, MemberName(m));
  }
  controls_->selector(item_row::kSpecial)->addItem(QStringLiteral("通常"), 0);

  // Writes go to a record only once one has been read.
  controls_->mayWrite = [this](int) { return recordRead_; };
  controls_->textWritten = [this](int row, const QString& written) {
    // The description is a text row as well, so the row is checked before the list is touched.
    if (row == item_row::kName) reader_.renameSelectedRow(written);
  };
  // Type 0 matches no item type. It shows the nine attributes, hides the weapon, effect and recipe
  // parts and disables both type-bound selectors until a record is read.
  showType(0);
  // Connected last, so the handler meets finished sections and controls.
  connect(reader_.list(), &QListWidget::currentRowChanged, this,
          [this](int row) { readItemRecord(row); });
}

void ItemParamsEditGroup::buildSections() {
  QVBoxLayout* column = ScrolledColumn(*this);
  // Each section is made a child of this inner widget, which then owns it under Qt's parent rule.
  // Section 0 is not created here.
  QWidget* inner = column->parentWidget();

  const auto add = [&](ItemSection which, QWidget* widget) {
    sections_[which] = widget;
    column->addWidget(widget);
  };
  add(kItemMainSection, new QWidget(inner));
  add(kItemUsersSection, new QWidget(inner));
  add(kItemVitalsSection, new QWidget(inner));
  add(kItemAttributesSection, new QGroupBox(inner));
  add(kItemWeaponSection, new QGroupBox(QStringLiteral("武器状态"), inner));
  add(kItemEffectSection, new QGroupBox(QStringLiteral("物品效果"), inner));
  add(kItemRecipeSection, new QWidget(inner));
  add(kItemDescriptionSection, new QWidget(inner));
  // The stretch takes the spare height, so the sections stay together at the top when some are
  // hidden.
  column->addStretch(1);
}

void ItemParamsEditGroup::showType(int type) {
  const ItemTypeView view = ViewOfType(type);
  sections_[kItemWeaponSection]->setVisible(view.weaponGroup);
  sections_[kItemEffectSection]->setVisible(view.effectGroup);
  sections_[kItemAttributesSection]->setVisible(view.nineAttributes);
  sections_[kItemRecipeSection]->setVisible(view.recipe);
  controls_->selector(item_row::kWeaponKind)->setEnabled(view.weaponKind);
  controls_->selector(item_row::kSpecial)->setEnabled(view.special);
}

void ItemParamsEditGroup::readItemRecord(int row) {
  // Qt reports row -1 when the list has no current row. Then, or without a game, the previous
  // record stays on show and remains the target of edits.
  if (context_.game.gamePid > 0 && row >= 0 && row < kItemRecordCount) {
    const uint32_t address = ItemRecordAddress(context_.game.table, row);
    controls_->setRecord(address);
    // Set on the first record and not cleared again, so the write gate stays open from here on.
    recordRead_ = true;
    reader_.addressBox()->setText(QString::fromStdString(IntToHex(static_cast<int32_t>(address))));

    const RecordSpan span = controls_->span();
    const RecordBytes record =
        RecordBytes::Read(context_.memory, context_.game.gamePid, address, span.first, span.size);
    // The type byte at 0x264 is inside the block because the span set in the constructor covers
    // the whole record.
    const int type = ItemTypeOf(record);
    // "特殊" lists the codes of this type only.
    QComboBox* special = controls_->selector(item_row::kSpecial);
    {
      // Clearing and refilling moves the selector's current index, which could pass for a user's
      // choice now that writes are let through.
      const QSignalBlocker quiet(special);
      special->clear();
      for (const record_field::DataEntry& entry : SpecialEntries(type)) {
        special->addItem(QString::fromUtf8(entry.text), entry.data);
      }
    }
    // A "特殊" byte is turned into a position in the list, so the list for this type has to be in
    // place before the load.
    controls_->load(record);
    // The table marks this row skipLoad, so it is set by hand: list row 5 selects model entry 5.
    controls_->selector(item_row::kModel)->setCurrentIndex(row);
    showType(type);
  }
  context_.sounds.PlayOn();
}

ItemParamsPage InstallItemParamsGroups(MainWindow& window, const EditorContext& context,
                                       const CatalogModels& catalogs) {
  ItemParamsPage page;
  page.reader = new ItemParamsReadGroup(context, catalogs);
  // The editor keeps a reference to the reader, uses its name holder and connects to its list, so
  // the reader has to exist first.
  page.editor = new ItemParamsEditGroup(context, catalogs, *page.reader);
  // Both groups are created without a parent and handed to the window here. The title tells it
  // which placeholder each one replaces.
  window.installGroup(kReadGroupTitle, page.reader);
  window.installGroup(kEditGroupTitle, page.editor);
  return page;
}
