/*
 * Builds the eight bonus rows, each a lock switch beside a value box, and joins the locks to the
 * shared battle beat. On a tick a lock takes the member choice and the minimum straight from the
 * controls and passes them to HoldBonusAtLeast. The value boxes belong to the caller's
 * RecordFieldControls, so their loading and writing are not set up here.
 */
#include "pages/battle/player_bonus_group.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

#include "pages/battle/battle_lock_beat.h"
#include "pages/battle/battle_locks.h"
#include "shell/box_number.h"
#include "shell/lock_switch.h"
#include "shell/record_field_controls.h"
#include "shell/value_box.h"

namespace {

constexpr int kBonusColumns = 2;
constexpr int kSmallBoxWidth = 64;

}  // namespace

PlayerBonusGroup::PlayerBonusGroup(const EditorContext& context, BattleLockBeat& beat,
                                   RecordFieldControls& fields, std::function<int()> selectorEntry,
                                   QWidget* parent)
    : QGroupBox(QStringLiteral("战斗数据＝我方专有"), parent),
      context_(context),
      selectorEntry_(std::move(selectorEntry)) {
  // Nested group boxes would otherwise be named after the group around them.
  setAccessibleName(title());
  auto* grid = new QGridLayout(this);
  // No action of their own: the locks read them on every tick.
  allMembers_ = new QCheckBox(QStringLiteral("是否全员锁定"), this);
  allMembers_->setChecked(true);
  lockValue_ = new QLineEdit(QStringLiteral("100"), this);
  lockValue_->setMaximumWidth(kSmallBoxWidth);
  auto* lockValueLabel = new QLabel(QStringLiteral("锁定数值"), this);
  lockValueLabel->setBuddy(lockValue_);

  for (int b = 0; b < kBattleBonusCount; ++b) {
    auto* check = new QCheckBox(QString::fromUtf8(BattleBonusLabel(b)), this);
    auto* lock = new LockSwitch(check, context_.sounds);
    // The box, the check and the selector are read inside the action, so a change made while a
    // lock is on counts from the next tick. `b` is copied because the action outlives the loop.
    beat.join(*lock, [this, b](BattlePeriod& period) {
      const std::vector<int> members = MemberTargets(allMembers_->isChecked(), selectorEntry_());
      HoldBonusAtLeast(period, b, BoxNumber(lockValue_->text()), members);
    });
    locks_[b] = lock;
    // Items count from 1 and field rows from 0: bonus 0 is item 33, row 32.
    fields.buildUnplaced(kFirstBonusItem - 1 + b, this);
    ValueBox* box = fields.box(kFirstBonusItem - 1 + b);
    box->setMaximumWidth(kSmallBoxWidth);
    boxes_[b] = box;
    const int row = b / kBonusColumns;
    // A bonus takes two grid columns, check then box: bonus 5 lands in row 2, columns 2 and 3.
    const int column = 2 * (b % kBonusColumns);
    grid->addWidget(check, row, column);
    grid->addWidget(box, row, column + 1);
  }
  // The first row below the bonuses, 8 / 2 = 4; an odd count would round down onto the last bonus
  // row.
  const int nextRow = kBattleBonusCount / kBonusColumns;
  grid->addWidget(allMembers_, nextRow, 0, 1, 2);
  grid->addWidget(lockValueLabel, nextRow, 2);
  grid->addWidget(lockValue_, nextRow, 3);
}
