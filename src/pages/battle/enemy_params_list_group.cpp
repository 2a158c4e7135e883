#include "pages/battle/enemy_params_list_group.h"

#include <QLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>

#include "link/game_watcher.h"
#include "link/process_memory.h"
#include "link/prompt_sounds.h"
#include "pages/battle/enemy_params_edit_group.h"
#include "pages/battle/enemy_params_fields.h"
#include "pages/battle/enemy_params_rules.h"
#include "shell/catalog_models.h"
#include "shell/gbk_text.h"
#include "shell/record_list.h"
#include "shell/value_box.h"

EnemyListGroup::EnemyListGroup(const EditorContext& context, const CatalogModels& catalogs,
                               EnemyEditGroup& editor, QWidget* parent)
    : QGroupBox(QStringLiteral("敌人参数读取"), parent),
      context_(context),
      editor_(&editor),
      name_(EnemyNameField(), context) {
  buildControls(catalogs);
}

EnemyListGroup::~EnemyListGroup() {
  // The list goes with the group's children, after the name box's bindings: it must not load.
  list_->disconnect(this);
}

void EnemyListGroup::buildControls(const CatalogModels& catalogs) {
  const RecordListWidgets w = BuildRecordList(
      *this,
      {.readNames = "读取敌人名称",
       .list = "敌人列表",
       .searchText = "敌人名称",
       .searchName = "搜索敌人名称"},
      [this](QWidget& holder) {
        name_.build({&holder}, 1);
        if (auto* holderGrid = holder.layout()) holderGrid->setContentsMargins(0, 0, 0, 0);
      });
  readNames_ = w.readNames;
  address_ = w.address;
  list_ = w.list;
  search_ = w.search;
  searchButton_ = w.searchButton;
  connect(readNames_, &QPushButton::clicked, this, [this] { readEnemyNames(); });
  name_.textWritten = [this](int, const QString& written) { renameRow(written); };

  // Every change of the current row loads, whether the user or the search made it.
  connect(list_, &QListWidget::currentRowChanged, this, [this] { loadEnemyRecord(); });
  connect(searchButton_, &QPushButton::clicked, this, [this] { findNextEnemy(); });

  std::vector<std::string> rows;
  for (const CatalogEntry& entry : catalogs.enemyModels()->entries()) {
    rows.push_back(QStringToGbk(entry.name));
  }
  showRows(std::move(rows));
}

void EnemyListGroup::showRows(std::vector<std::string> gbkRows) {
  // Refilling the list is not a choice of a row: nothing loads meanwhile.
  const QSignalBlocker quiet(list_);
  list_->clear();
  for (const std::string& row : gbkRows) list_->addItem(GbkToQString(row));
  rowBytes_ = std::move(gbkRows);
}

void EnemyListGroup::readEnemyNames() {
  showRows(ReadEnemyNames(context_.memory, context_.game));
  context_.sounds.PlayOn();
}

void EnemyListGroup::loadEnemyRecord() {
  const int row = list_->currentRow();
  const std::optional<uint32_t> record = EnemyRecordAddress(context_.game, row);
  if (row >= 0 && context_.game.gamePid > 0 && record) {
    name_.setRecord(*record);
    address_->setText(QString::fromStdString(IntToHex(static_cast<int32_t>(*record))));
    const RecordSpan span = SpanOf(EnemyFields());
    const RecordBytes bytes =
        RecordBytes::Read(context_.memory, context_.game.gamePid, *record, span.first, span.size);
    name_.load(bytes);
    if (editor_) editor_->loadRecord(bytes, row);
  }
  context_.sounds.PlayOn();
}

void EnemyListGroup::findNextEnemy() {
  const int found = FindNextEnemy(rowBytes_, QStringToGbk(search_->text()), list_->currentRow());
  if (found >= 0) {
    list_->setCurrentRow(found);
    list_->scrollToItem(list_->item(found));
  }
  context_.sounds.PlayOn();
}

// The renamed kind's row shows its new name; the members' rows keep theirs. The row is the one
// whose record was written, which is the chosen row whenever a record could be loaded for it.
void EnemyListGroup::renameRow(const QString& written) {
  const int row = EnemyRowOf(context_.game, currentRecord());
  if (row < kMemberEnemyRows || row >= list_->count()) return;
  list_->item(row)->setText(written);
  rowBytes_[static_cast<size_t>(row)] = QStringToGbk(written);
}
