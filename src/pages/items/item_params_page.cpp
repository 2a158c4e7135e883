/*
 * Describes the item page to the shared record page as constant tables plus callbacks. SetUp
 * prepares the controls before a record is loaded; for each load, BeforeLoad lists the special
 * codes of the record's type, and AfterLoad then sets the model selector and the visible sections.
 * The callbacks keep no state and work on the column and record they are given.
 * ItemParamsDescriptor ties them to the field table and the layout.
 */
#include "pages/items/item_params_page.h"

#include <QComboBox>
#include <QListWidget>
#include <QSignalBlocker>

#include "link/game_watcher.h"
#include "pages/character/member_names.h"
#include "shell/catalog_models.h"

namespace {

// Indexed by ItemSection, so the entries have to follow the enum's order, and those of kPairs
// below likewise. Six pairs put three vitals with their kinds on one line; four pairs put two of
// the other attributes on one.
constexpr RecordSectionDescriptor kSections[kItemSectionCount] = {
    {},                     // kItemNameSection: the list column's holder
    {},                     // kItemMainSection
    {},                     // kItemUsersSection
    {},                     // kItemVitalsSection
    {.box = true},          // kItemAttributesSection
    {.title = "武器状态"},  // kItemWeaponSection
    {.title = "物品效果"},  // kItemEffectSection
    {},                     // kItemRecipeSection
    {},                     // kItemDescriptionSection
};
// Pairs of label and control per line, section by section: an amount and its kind take two.
constexpr int kPairs[kItemSectionCount] = {1, 3, 5, 6, 4, 6, 5, 3, 1};

void FirstRows(const CatalogModels& catalogs, QListWidget& list) {
  for (const CatalogEntry& entry : catalogs.items()->entries()) list.addItem(entry.name);
}

std::optional<uint32_t> Address(const GameLink& game, int row) {
  // The last row with an address is 407. Just the upper end is tested, so the row has to be 0 or
  // more on entry.
  if (row >= kItemRecordCount) return std::nullopt;
  return ItemRecordAddress(game.table, row);
}

void ShowType(RecordFieldColumn& column, int type) {
  const ItemTypeView view = ViewOfType(type);
  // The weapon and effect sections edit the same int16 values from 0x2BC on, as chances or as
  // effects. ViewOfType never shows both for one type.
  column.section(kItemWeaponSection)->setVisible(view.weaponGroup);
  column.section(kItemEffectSection)->setVisible(view.effectGroup);
  column.section(kItemAttributesSection)->setVisible(view.nineAttributes);
  column.section(kItemRecipeSection)->setVisible(view.recipe);
  column.controls().selector(item_row::kWeaponKind)->setEnabled(view.weaponKind);
  column.controls().selector(item_row::kSpecial)->setEnabled(view.special);
}

void SetUp(RecordFieldColumn& column, const CatalogModels& catalogs) {
  RecordFieldControls& fields = column.controls();
  fields.setModel(item_row::kModel, catalogs.itemModels());
  fields.setModel(item_row::kRecipeAddend, catalogs.items());
  fields.setModel(item_row::kRecipeResult, catalogs.items());
  // The member rows are 7 to 11, so the count must not pass five or the element captions would be
  // overwritten.
  for (int m = 0; m < kNamedMemberCount; ++m) {
    fields.setCaption(item_row::kFirstUser + m, MemberName(m));
  }
  fields.selector(item_row::kSpecial)->addItem(QStringLiteral("通常"), 0);
  // Until a record is loaded the page looks as it does for an unknown type, with "特殊" disabled and
  // holding just "通常".
  ShowType(column, 0);
}

// "特殊" lists the codes of the record's type only.
void BeforeLoad(RecordFieldColumn& column, const RecordBytes& record, int) {
  QComboBox* special = column.controls().selector(item_row::kSpecial);
  // Emptying and refilling changes the current index, and a listener could take that for a choice
  // by the user.
  const QSignalBlocker quiet(special);
  special->clear();
  for (const record_field::DataEntry& entry : SpecialEntries(ItemTypeOf(record))) {
    special->addItem(QString::fromUtf8(entry.text), entry.data);
  }
}

// "物品模型" shows the chosen row; the record's type shows its sections.
void AfterLoad(RecordFieldColumn& column, const RecordBytes& record, int row) {
  // The field is marked skipLoad in the table, so the load leaves this selector alone and the row
  // is its sole source here.
  column.controls().selector(item_row::kModel)->setCurrentIndex(row);
  ShowType(column, ItemTypeOf(record));
}

}  // namespace

const RecordPageDescriptor& ItemParamsDescriptor() {
  // Built on the first call and shared by later ones. The section and pair tables it refers to are
  // constants that last as long as the program.
  static const RecordPageDescriptor descriptor{
      .listTitle = "物品参数读取",
      .editTitle = "物品参数修改",
      .texts = {.readNames = "读取物品名称",
                .list = "物品列表",
                .searchText = "物品名称",
                .searchName = "物品搜索"},
      .fields = ItemFieldTable(),
      .sections = kSections,
      .pairs = kPairs,
      .holderSection = kItemNameSection,
      // A load reads the whole record in one block.
      .span = {0, kItemRecordStride},
      .firstRows = FirstRows,
      .readNames = ReadItemNames,
      .address = Address,
      .nameRow = item_row::kName,
      .gate = RecordWriteGate::AfterFirstLoad,
      .setUp = SetUp,
      .beforeLoad = BeforeLoad,
      .afterLoad = AfterLoad,
  };
  return descriptor;
}
