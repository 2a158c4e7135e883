#pragma once

#include <QGroupBox>
#include <memory>

#include "pages/map/map_shared.h"

class QCheckBox;
class QComboBox;
class ValueBox;

// The group "机关": the outdoor mechanisms stepped through, their opener (the member who opens
// one, or the number of people another needs) shown and changed, opened or jumped to.
class MechanismGroup : public QGroupBox {
 public:
  explicit MechanismGroup(std::shared_ptr<MapShared> shared, QWidget* parent = nullptr);

  // The click actions, which hotkeys run too.
  void clickNextMechanism();  // "室外下一机关"
  void clickOpenAll();        // "开启所有机关"

  const ObjectCursor& cursor() const { return cursor_; }
  QComboBox* openerPicker() const { return opener_; }
  ValueBox* countBox() const { return count_; }
  QCheckBox* autoOpenBox() const { return autoOpen_; }
  QCheckBox* jumpBox() const { return jump_; }

 private:
  void buildControls();

  std::shared_ptr<MapShared> shared_;
  ObjectCursor cursor_;
  QComboBox* opener_ = nullptr;
  ValueBox* count_ = nullptr;
  QCheckBox* autoOpen_ = nullptr;
  QCheckBox* jump_ = nullptr;
};
