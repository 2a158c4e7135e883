/*
 * Creates the controls of the enemy record from the EnemyFields table, gives catalog entries to
 * the selectors that need them and numbers the attribute boxes and magic selectors from 1. After
 * construction, loadRecord points the same controls at another record and refills them.
 */
#include "pages/battle/enemy_params_edit_group.h"

#include <QComboBox>
#include <QVBoxLayout>

#include "pages/battle/enemy_params_fields.h"
#include "pages/battle/enemy_params_rules.h"
#include "shell/catalog_models.h"
#include "shell/value_box.h"

namespace rows = enemy_rows;

EnemyEditGroup::EnemyEditGroup(const EditorContext& context, const CatalogModels& catalogs,
                               QWidget* parent)
    : QGroupBox(QStringLiteral("敌人参数修改"), parent),
      fields_(EnemyFields(), context),
      attributes_("enemy attributes", enemy_field::kAttributeCount),
      magic_("enemy magic", enemy_field::kMagicCount) {
  buildControls(catalogs);
}

void EnemyEditGroup::buildControls(const CatalogModels& catalogs) {
  auto* layout = new QVBoxLayout(this);
  // The section number is also the position from top to bottom.
  QWidget* sections[rows::kSectionCount];
  for (QWidget*& section : sections) {
    section = new QWidget(this);
    layout->addWidget(section);
  }
  // Each magic selector and its level selector share a line.
  fields_.build(sections, 4);

  fields_.setModel(rows::kModel, catalogs.enemyModels());
  fields_.setModel(rows::kAttackMode, catalogs.enemyKinds());
  for (int j = 0; j < enemy_field::kMagicCount; ++j) {
    fields_.setModel(rows::Magic(j), catalogs.skills());
    magic_.set(j + 1, fields_.selector(rows::Magic(j)));
  }
  fields_.setModel(rows::kCorpseSpell, catalogs.skills());
  for (int row : {rows::kDropItem, rows::kCorpseItem, rows::kStolenItem}) {
    fields_.setModel(row, catalogs.itemsWithNoItem());
  }
  // Rows count from 0 and the array from 1: j = 12 puts row 16 into attribute box 13.
  for (int j = 0; j < enemy_field::kAttributeCount; ++j) {
    attributes_.set(j + 1, fields_.box(rows::kFirstAttribute + j));
  }
  attributes_.requireFilled();
  magic_.requireFilled();
  layout->addStretch(1);
}

void EnemyEditGroup::loadRecord(const RecordBytes& record, int row) {
  fields_.setRecord(record.address());
  QComboBox* model = fields_.selector(rows::kModel);
  // A row the model catalog lacks clears the choice. The table marks this field skipLoad, so the
  // load below leaves it alone.
  model->setCurrentIndex(row >= 0 && row < model->count() ? row : -1);
  fields_.load(record);
}
