#pragma once

#include <QGroupBox>
#include <memory>

#include "pages/map/map_shared.h"

class QCheckBox;

// The group "存档点": the outdoor save points stepped through, called or jumped to; a save point
// lent for a moment where the map has none (outdoor slot 4, indoor slot 0); and the manual save.
class SavePointGroup : public QGroupBox {
 public:
  // A borrowed slot stays a save point this long, while the game notices it.
  static constexpr int32_t kBorrowMs = 1000;

  explicit SavePointGroup(std::shared_ptr<MapShared> shared, QWidget* parent = nullptr);

  // The click actions, which hotkeys run too.
  void clickManualSave();      // "手动存档"
  void clickIndoorAutoSave();  // "室内自动存档"
  void clickNextSavePoint();   // "室外下一存档点"

  const ObjectCursor& cursor() const { return cursor_; }
  QCheckBox* callSaveBox() const { return callSave_; }
  QCheckBox* jumpBox() const { return jump_; }
  QCheckBox* borrowBox() const { return borrow_; }

 private:
  void buildControls();
  void borrow(MapTable table, int slot);

  std::shared_ptr<MapShared> shared_;
  ObjectCursor cursor_;
  QCheckBox* callSave_ = nullptr;
  QCheckBox* jump_ = nullptr;
  QCheckBox* borrow_ = nullptr;
};
