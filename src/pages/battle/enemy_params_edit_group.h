#pragma once

#include <QGroupBox>

#include "shell/control_array.h"
#include "shell/editor_context.h"
#include "shell/record_field_controls.h"

class CatalogModels;
class QComboBox;
class ValueBox;

// The group "敌人参数修改" of page 8: every field of the enemy record last loaded from the
// list, each written back as soon as the user changes it. The list group loads a record
// into it; until the first load its edits go to address 0 and fail in the game.
class EnemyEditGroup : public QGroupBox {
 public:
  EnemyEditGroup(const EditorContext& context, const CatalogModels& catalogs,
                 QWidget* parent = nullptr);

  // Shows the record of enemy list row `row` and sends later edits there. "人物模型" shows the
  // model catalog's entry of the same row, not the model id stored in the record. Writes
  // nothing and plays nothing.
  void loadRecord(const RecordBytes& record, int row);
  uint32_t record() const { return fields_.record(); }

  RecordFieldControls& fields() { return fields_; }
  // The thirteen attribute boxes 等级 .. 土 (1..13) and the four magic selectors (1..4).
  ValueBox* attributeBox(int index) const { return attributes_.at(index); }
  QComboBox* magicSelector(int index) const { return magic_.at(index); }

 private:
  void buildControls(const CatalogModels& catalogs);

  RecordFieldControls fields_;
  ControlArray<ValueBox> attributes_;
  ControlArray<QComboBox> magic_;
};
