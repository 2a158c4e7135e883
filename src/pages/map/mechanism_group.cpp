/*
 * Steps through the outdoor map objects that IsMechanism accepts and lets the user edit, open or
 * jump to the one found. StepCursor keeps its place in cursor_, and both editors write to
 * cursor_.current only while cursor_.hasCurrent is set, so a step has to succeed before an edit
 * reaches the game. The member picker and the count box are two views of one value, written by
 * WriteMechanismOpener; ViewMechanism decides which of them is enabled.
 */
#include "pages/map/mechanism_group.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

#include "link/prompt_sounds.h"
#include "pages/character/member_names.h"
#include "shell/box_number.h"
#include "shell/value_box.h"

namespace {

// Unchanged leaves the control as the previous step set it, enabled or not.
void Apply(QWidget* control, ControlState state) {
  if (state != ControlState::Unchanged) control->setEnabled(state == ControlState::Enabled);
}

}  // namespace

MechanismGroup::MechanismGroup(std::shared_ptr<MapShared> shared, QWidget* parent)
    : QGroupBox(QStringLiteral("机关"), parent), shared_(std::move(shared)) {
  buildControls();
}

void MechanismGroup::buildControls() {
  auto* grid = new QGridLayout(this);
  auto* next = MapButton("室外下一机关", this);
  auto* openAll = MapButton("开启所有机关", this);
  connect(next, &QPushButton::clicked, this, [this] { clickNextMechanism(); });
  connect(openAll, &QPushButton::clicked, this, [this] { clickOpenAll(); });
  grid->addWidget(next, 0, 0);
  grid->addWidget(openAll, 0, 1);

  opener_ = new QComboBox(this);
  for (int slot = 0; slot < kNamedMemberCount; ++slot) opener_->addItem(MemberName(slot));
  // A combo box selects its first item when filled, so the choice is cleared until a step has
  // something to show.
  opener_->setCurrentIndex(-1);
  // The activated signal comes only from the user's choice, so the setCurrentIndex calls in a step
  // write nothing to the game. The entry doubles as the member number, because items were added in
  // slot order.
  connect(opener_, &QComboBox::activated, this, [this](int entry) {
    if (!shared_->attached()) return;
    if (cursor_.hasCurrent && entry >= 0) {
      WriteMechanismOpener(shared_->memory(), shared_->game(), cursor_.current, entry);
    }
    shared_->sounds().PlayOn();
  });
  auto* openerLabel = new QLabel(QStringLiteral("开启人"), this);
  openerLabel->setBuddy(opener_);
  grid->addWidget(openerLabel, 1, 0);
  grid->addWidget(opener_, 1, 1);

  count_ = new ValueBox(this);
  count_->setWriteAction([this](const QString& text) {
    if (!shared_->attached() || !cursor_.hasCurrent) return;
    WriteMechanismOpener(shared_->memory(), shared_->game(), cursor_.current, BoxNumber(text));
  });
  auto* countLabel = new QLabel(QStringLiteral("开启人数"), this);
  countLabel->setBuddy(count_);
  grid->addWidget(countLabel, 2, 0);
  grid->addWidget(count_, 2, 1);

  autoOpen_ = MapCheckBox("自动开启", this);
  jump_ = MapCheckBox("跳到机关所在地", this);
  grid->addWidget(autoOpen_, 3, 0);
  grid->addWidget(jump_, 3, 1);
  grid->setRowStretch(4, 1);
}

void MechanismGroup::clickNextMechanism() {
  if (!shared_->attached()) return;
  std::optional<ExaminedSlot> examined;
  const std::optional<SlotView> mechanism = StepCursor(
      shared_->memory(), shared_->game(), MapTable::Outdoor, cursor_,
      [](const SlotView& slot) { return IsMechanism(slot.kind); }, &examined);
  shared_->showExamined(examined);
  if (!mechanism) {
    // The cursor has no mechanism now: the editors show none and take no edit.
    opener_->setCurrentIndex(-1);
    count_->showText(QString());
    opener_->setEnabled(false);
    count_->setEnabled(false);
    shared_->sounds().PlayOff();
    return;
  }
  // The view is taken before any automatic opening, so the editors show the opener value as the
  // step found it.
  const MechanismView view = ViewMechanism(shared_->memory(), shared_->game(), mechanism->address);
  Apply(opener_, view.opener);
  Apply(count_, view.count);
  if (view.opener == ControlState::Enabled) {
    // An opener that names no member leaves the picker empty.
    opener_->setCurrentIndex(
        view.openerValue >= 0 && view.openerValue < kNamedMemberCount ? view.openerValue : -1);
  }
  if (view.count == ControlState::Enabled) count_->showValue(view.openerValue);
  if (autoOpen_->isChecked()) {
    OpenMechanism(shared_->memory(), shared_->game(), mechanism->address, mechanism->kind);
  }
  if (jump_->isChecked()) shared_->jumpTo(mechanism->address, true);
  shared_->sounds().PlayOn();
}

void MechanismGroup::clickOpenAll() {
  if (!shared_->attached()) return;
  OpenAllMechanisms(shared_->memory(), shared_->game());
  shared_->sounds().PlayOn();
}
