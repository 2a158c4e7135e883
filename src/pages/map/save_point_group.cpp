/*
 * Saves by hand, steps through the outdoor save points, and lends a map slot as a save point on
 * request. The loan is kept by the borrower in the shared state rather than in this group, because
 * lending waits while the window goes on working. For the same reason sounds are played before a
 * loan starts, and nothing of this group is used once it has begun.
 */
#include "pages/map/save_point_group.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QPushButton>

#include "link/prompt_sounds.h"

SavePointGroup::SavePointGroup(std::shared_ptr<MapShared> shared, QWidget* parent)
    : QGroupBox(QStringLiteral("存档点"), parent), shared_(std::move(shared)) {
  buildControls();
}

void SavePointGroup::buildControls() {
  auto* grid = new QGridLayout(this);
  auto* manual = MapButton("手动存档", this);
  auto* indoor = MapButton("室内自动存档", this);
  auto* next = MapButton("室外下一存档点", this);
  connect(manual, &QPushButton::clicked, this, [this] { clickManualSave(); });
  connect(indoor, &QPushButton::clicked, this, [this] { clickIndoorAutoSave(); });
  connect(next, &QPushButton::clicked, this, [this] { clickNextSavePoint(); });
  grid->addWidget(manual, 0, 0);
  grid->addWidget(indoor, 0, 1);
  grid->addWidget(next, 1, 0);
  callSave_ = MapCheckBox("存档点呼叫存档", this);
  jump_ = MapCheckBox("跳到存档点所在地", this);
  borrow_ = MapCheckBox("无存档点呼叫存档", this);
  grid->addWidget(callSave_, 2, 0);
  grid->addWidget(jump_, 2, 1);
  grid->addWidget(borrow_, 3, 0);
  grid->setRowStretch(4, 1);
}

void SavePointGroup::clickManualSave() {
  if (!shared_->attached()) return;
  ManualSave(shared_->memory(), shared_->game());
  shared_->sounds().PlayOn();
}

void SavePointGroup::clickIndoorAutoSave() {
  if (!shared_->attached()) return;
  // A second click during the wait does nothing: the slot is still lent.
  if (shared_->borrower().lent(
          MapObjectAddress(shared_->game(), MapTable::Indoor, SlotBorrower::kIndoorSlot))) {
    return;
  }
  // The sound comes before the wait, so the player hears the click at once.
  shared_->sounds().PlayOn();
  borrow(MapTable::Indoor, SlotBorrower::kIndoorSlot);
}

void SavePointGroup::clickNextSavePoint() {
  if (!shared_->attached()) return;
  std::optional<ExaminedSlot> examined;
  // Here examined reports the slot looked at and the return value the save point, so the display
  // can be updated even when the step finds none.
  const std::optional<SlotView> savePoint = StepCursor(
      shared_->memory(), shared_->game(), MapTable::Outdoor, cursor_,
      [](const SlotView& slot) { return slot.kind == object_kind::kSavePoint; }, &examined);
  shared_->showExamined(examined);
  if (!savePoint) {
    shared_->sounds().PlayOff();
    // Lending is the fallback for a step that found nothing. It comes last because the group may
    // be destroyed during the wait; only the return follows.
    if (borrow_->isChecked()) borrow(MapTable::Outdoor, SlotBorrower::kOutdoorSlot);
    return;
  }
  // Calling and jumping are independent choices, and with both ticked the call goes first.
  if (callSave_->isChecked()) TriggerObject(shared_->memory(), shared_->game(), savePoint->address);
  if (jump_->isChecked()) shared_->jumpTo(savePoint->address, false);
  shared_->sounds().PlayOn();
}

void SavePointGroup::borrow(MapTable table, int slot) {
  // The wait keeps the window working: this group may be gone when it ends, the shared state
  // (held here) is not.
  std::shared_ptr<MapShared> shared = shared_;
  const uint32_t address = MapObjectAddress(shared->game(), table, slot);
  // The callback holds its own shared pointer and keeps the slot lent for kBorrowMs, 1000
  // milliseconds.
  shared->borrower().Borrow(shared->memory(), shared->game(), address,
                            [shared] { shared->waitMilliseconds(kBorrowMs); });
}
