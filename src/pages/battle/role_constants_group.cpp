/*
 * Shows the movement constants in editable boxes and changes the walking and running speeds by
 * steps. Constants are numbered from 1, in the boxes as in the write calls. Data reaches the boxes
 * only through readConstants(), while an edit goes from a box's write action to WriteRoleConstant.
 * The speed buttons bypass the boxes and act on the game directly, with the step box as their only
 * input. Clicks, hotkeys and other groups enter through the same public methods.
 */
#include "pages/battle/role_constants_group.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "link/prompt_sounds.h"
#include "shell/box_number.h"
#include "shell/value_box.h"

namespace {

// The constants stand in two columns of twelve; the step box and its buttons below them.
constexpr int kConstantsPerColumn = 12;

struct SpeedButtonPlace {
  SpeedButton button;
  const char* caption;
  int row;
  int column;
};
// Walking on the first row, running on the second: up, back to the game's value, down.
constexpr SpeedButtonPlace kSpeedButtons[] = {
    {SpeedButton::WalkUp, "走＋", 0, 0},     {SpeedButton::WalkDefault, "走原", 0, 1},
    {SpeedButton::WalkDown, "走－", 0, 2},   {SpeedButton::RunUp, "跑＋", 1, 0},
    {SpeedButton::RunDefault, "跑原", 1, 1}, {SpeedButton::RunDown, "跑－", 1, 2},
};

}  // namespace

RoleConstantsGroup::RoleConstantsGroup(const EditorContext& context, QWidget* parent)
    : QGroupBox(QStringLiteral("NPC和主角的角色常数"), parent), context_(context) {
  buildControls();
}

void RoleConstantsGroup::buildControls() {
  auto* grid = new QGridLayout(this);
  for (int k = 1; k <= kRoleConstantCount; ++k) {
    const QString caption = QString::fromUtf8(RoleConstantLabel(k));
    auto* label = new QLabel(caption, this);
    auto* box = new ValueBox(this);
    label->setBuddy(box);
    // The two long-jump constants share their label; the second one's name tells them apart.
    box->setAccessibleName(k == 23 ? caption + QStringLiteral("2") : caption);
    // `k` is copied into the action, which runs long after the loop; by reference it would dangle.
    box->setWriteAction([this, k](const QString& text) {
      WriteRoleConstant(context_.memory, context_.game, k, BoxNumber(text));
    });
    boxes_.set(k, box);
    // Fills downwards: constant 14 gives row 13 % 12 = 1 and column 2 * (13 / 12) = 2, with its
    // box in column 3.
    const int row = (k - 1) % kConstantsPerColumn;
    const int column = 2 * ((k - 1) / kConstantsPerColumn);
    grid->addWidget(label, row, column);
    grid->addWidget(box, row, column + 1);
  }
  boxes_.requireFilled();

  read_ = new QPushButton(QStringLiteral("读取数据"), this);
  connect(read_, &QPushButton::clicked, this, [this] { readConstants(); });
  grid->addWidget(read_, kConstantsPerColumn, 0, 1, 4);

  auto* steps = new QGridLayout;
  step_ = new QLineEdit(QStringLiteral("30"), this);
  step_->setAccessibleName(QStringLiteral("步长"));
  // Spans both button rows, to the right of their three columns.
  steps->addWidget(step_, 0, 3, 2, 1);
  for (const SpeedButtonPlace& place : kSpeedButtons) {
    auto* button = new QPushButton(QString::fromUtf8(place.caption), this);
    connect(button, &QPushButton::clicked, this,
            [this, which = place.button] { clickSpeedButton(which); });
    // Indexed by the enum value; the array holds six entries, so a seventh SpeedButton would need
    // a larger one.
    speedButtons_[static_cast<int>(place.button)] = button;
    steps->addWidget(button, place.row, place.column);
  }
  grid->addLayout(steps, kConstantsPerColumn + 1, 0, 1, 4);
  // The empty row below takes the spare height and keeps the boxes and buttons together at the
  // top.
  grid->setRowStretch(kConstantsPerColumn + 2, 1);
}

void RoleConstantsGroup::readConstants() {
  const auto values = ReadRoleConstants(context_.memory, context_.game);
  for (int k = 1; k <= kRoleConstantCount; ++k) {
    // The values count from 0: constant 1 is values[0].
    boxes_.at(k)->showValue(values[static_cast<size_t>(k - 1)]);
  }
  context_.sounds.PlayOn();
}

void RoleConstantsGroup::readIfNeverShown() {
  // The first box stands for all of them. Once it has text, later visits keep what is shown; if it
  // is emptied, the next visit reads every constant again.
  if (boxes_.at(1)->text().isEmpty()) readConstants();
}

void RoleConstantsGroup::clickSpeedButton(SpeedButton button) {
  // Read at the click, so the current text counts. Up and down share StepSpeed with opposite
  // signs: with 30 in the box, "走－" passes -30. The two reset buttons ignore it.
  const int64_t step = BoxNumber(step_->text());
  switch (button) {
    case SpeedButton::WalkUp:
      StepSpeed(context_.memory, context_.game, Gait::Walking, step);
      break;
    case SpeedButton::WalkDown:
      StepSpeed(context_.memory, context_.game, Gait::Walking, -step);
      break;
    case SpeedButton::RunUp:
      StepSpeed(context_.memory, context_.game, Gait::Running, step);
      break;
    case SpeedButton::RunDown:
      StepSpeed(context_.memory, context_.game, Gait::Running, -step);
      break;
    case SpeedButton::WalkDefault:
      ResetSpeed(context_.memory, context_.game, Gait::Walking);
      break;
    case SpeedButton::RunDefault:
      ResetSpeed(context_.memory, context_.game, Gait::Running);
      break;
  }
  context_.sounds.PlayOn();
}

void RoleConstantsGroup::applyConstantText(int constant, const QString& text) {
  // Constants start at 1, so 0 is refused as well; a number out of range changes nothing.
  if (constant < 1 || constant > kRoleConstantCount) return;
  boxes_.at(constant)->applyText(text);
}

QPushButton* RoleConstantsGroup::speedButton(SpeedButton button) const {
  return speedButtons_[static_cast<int>(button)];
}
