#include "pages/battle/enemy_params_page.h"

#include <QComboBox>
#include <QListWidget>

#include "link/game_watcher.h"
#include "shell/catalog_models.h"
#include "shell/value_box.h"

namespace rows = enemy_rows;

namespace {

constexpr RecordSectionDescriptor kSections[rows::kSectionCount] = {};
// Each magic selector and its level selector share a line.
constexpr int kPairs[rows::kSectionCount] = {4, 4, 4, 4, 4, 4};

void FirstRows(const CatalogModels& catalogs, QListWidget& list) {
  for (const CatalogEntry& entry : catalogs.enemyModels()->entries()) list.addItem(entry.name);
}

// The renamed kind's row shows its new name; the members' rows keep theirs. The row is the one
// whose record was written, which is the chosen row whenever a record could be loaded for it.
int RenamedRow(const GameLink& game, uint32_t record, int rowCount) {
  const int row = EnemyRowOf(game, record);
  return row >= kMemberEnemyRows && row < rowCount ? row : -1;
}

void SetUp(RecordFieldColumn& column, const CatalogModels& catalogs) {
  RecordFieldControls& fields = column.controls();
  fields.setModel(rows::kModel, catalogs.enemyModels());
  fields.setModel(rows::kAttackMode, catalogs.enemyKinds());
  for (int j = 0; j < enemy_field::kMagicCount; ++j) {
    fields.setModel(rows::Magic(j), catalogs.skills());
  }
  fields.setModel(rows::kCorpseSpell, catalogs.skills());
  for (int row : {rows::kDropItem, rows::kCorpseItem, rows::kStolenItem}) {
    fields.setModel(row, catalogs.itemsWithNoItem());
  }
}

// "人物模型" shows the model catalog's entry of the chosen row, not the model id stored.
void BeforeLoad(RecordFieldColumn& column, const RecordBytes&, int row) {
  QComboBox* model = column.controls().selector(rows::kModel);
  model->setCurrentIndex(row >= 0 && row < model->count() ? row : -1);
}

}  // namespace

const RecordPageDescriptor& EnemyParamsDescriptor() {
  static const RecordPageDescriptor descriptor{
      .listTitle = "敌人参数读取",
      .editTitle = "敌人参数修改",
      .texts = {.readNames = "读取敌人名称",
                .list = "敌人列表",
                .searchText = "敌人名称",
                .searchName = "搜索敌人名称"},
      .fields = EnemyFields(),
      .sections = kSections,
      .pairs = kPairs,
      .scrolled = false,
      .holderFields = EnemyNameField(),
      .firstRows = FirstRows,
      .readNames = ReadEnemyNames,
      .address = EnemyRecordAddress,
      .renamedRow = RenamedRow,
      .searchStoredBytes = true,
      .setUp = SetUp,
      .beforeLoad = BeforeLoad,
  };
  return descriptor;
}

ValueBox* EnemyAttributeBox(RecordEditGroup& edit, int index) {
  if (index < 1 || index > enemy_field::kAttributeCount) return nullptr;
  return edit.controls().box(rows::kFirstAttribute + index - 1);
}

QComboBox* EnemyMagicSelector(RecordEditGroup& edit, int index) {
  if (index < 1 || index > enemy_field::kMagicCount) return nullptr;
  return edit.controls().selector(rows::Magic(index - 1));
}

ValueBox* EnemyNameBox(const RecordListGroup& list) {
  return list.holderFields() ? list.holderFields()->box(0) : nullptr;
}
