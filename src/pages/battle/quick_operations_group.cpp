/*
 * Turns a table of labels into one lock switch per QuickOperation and sends their ticks through a
 * single dispatcher. The enum value is the key throughout: it picks the label, the lock, the grid
 * place and, for the first nine, the status number. On a tick the dispatcher reads the rounds and,
 * where members are concerned, the member choice from the controls, then calls the matching battle
 * function with the current BattlePeriod. The group keeps no battle state of its own.
 */
#include "pages/battle/quick_operations_group.h"

#include <QCheckBox>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

#include "pages/battle/battle_lock_beat.h"
#include "pages/battle/battle_locks.h"
#include "shell/box_number.h"
#include "shell/lock_switch.h"

namespace {

// Indexed by QuickOperation, so the order must follow the enum; a new enumerator needs its label
// at the same position.
constexpr const char* kLabels[kQuickOperationCount] = {
    "武升",         "防升",     "运升",       "速升",         "镜",
    "壁",           "界",       "隐",         "避毒",         "所有有利状态",
    "清除有害状态", "直接行动", "法术发动",   "清除有利状态", "所有有害状态",
    "打不还手",     "法术取消", "显示BOSS精", "自动死亡",
};

// The one status each of the first nine member switches gives.
constexpr int kSingleStatuses[] = {5, 7, 9, 11, 19, 20, 21, 22, 25};

constexpr int kColumns = 3;
constexpr int kSmallBoxWidth = 64;

}  // namespace

QuickOperationsGroup::QuickOperationsGroup(const EditorContext& context, BattleLockBeat& beat,
                                           std::function<int()> selectorEntry, QWidget* parent)
    : QGroupBox(QStringLiteral("战斗数据＝快捷操作我方敌方"), parent),
      context_(context),
      selectorEntry_(std::move(selectorEntry)) {
  // Nested group boxes would otherwise be named after the group around them.
  setAccessibleName(title());
  auto* grid = new QGridLayout(this);
  for (int i = 0; i < kQuickOperationCount; ++i) {
    auto* check = new QCheckBox(QString::fromUtf8(kLabels[i]), this);
    locks_[i] = new LockSwitch(check, context_.sounds);
    const auto operation = static_cast<QuickOperation>(i);
    // `allMembers_` and `rounds_` are still null here and tick() reads them, so no tick may run
    // before the constructor has finished.
    beat.join(*locks_[i], [this, operation](BattlePeriod& period) { tick(operation, period); });
  }
  // Needs both locks to exist, hence after the loop.
  LockSwitch::Pair(lock(QuickOperation::NoCounterattack), lock(QuickOperation::AutoDeath));

  int row = 0;
  for (int i = 0; i < kMemberQuickOperationCount; ++i) {
    grid->addWidget(locks_[i]->checkBox(), row + i / kColumns, i % kColumns);
  }
  // Rounds up to whole rows: 13 member switches fill (13 + 2) / 3 = 5 rows, so the shared controls
  // go to row 5.
  row += (kMemberQuickOperationCount + kColumns - 1) / kColumns;
  // No action of their own: the switches read them on every tick.
  allMembers_ = new QCheckBox(QStringLiteral("是否全员锁定"), this);
  allMembers_->setChecked(true);
  rounds_ = new QLineEdit(QStringLiteral("10"), this);
  rounds_->setMaximumWidth(kSmallBoxWidth);
  auto* roundsLabel = new QLabel(QStringLiteral("锁定回合"), this);
  roundsLabel->setBuddy(rounds_);
  grid->addWidget(allMembers_, row, 0);
  grid->addWidget(roundsLabel, row, 1, Qt::AlignRight);
  grid->addWidget(rounds_, row, 2);
  ++row;

  auto* divider = new QFrame(this);
  divider->setFrameShape(QFrame::HLine);
  divider->setFrameShadow(QFrame::Sunken);
  grid->addWidget(divider, row++, 0, 1, kColumns);
  for (int i = kMemberQuickOperationCount; i < kQuickOperationCount; ++i) {
    // Counts from the first enemy switch so that the columns start again at 0: operation 17 has k
    // = 4 and stands in the second enemy row, middle column.
    const int k = i - kMemberQuickOperationCount;
    grid->addWidget(locks_[i]->checkBox(), row + k / kColumns, k % kColumns);
  }
}

void QuickOperationsGroup::holdStatusLabel(QLabel* label) {
  // The cast relies on the constructor having installed a QGridLayout. rowCount() is then the
  // first free row, below the enemy switches.
  auto* grid = static_cast<QGridLayout*>(layout());
  label->setParent(this);
  grid->addWidget(label, grid->rowCount(), 0, 1, kColumns);
  // setParent() hides a widget, so the label has to be shown again.
  label->show();
}

void QuickOperationsGroup::tick(QuickOperation operation, BattlePeriod& period) {
  const int32_t rounds = BoxNumber(rounds_->text());
  const int index = static_cast<int>(operation);
  // The first nine operations differ only in their status number: LuckUp is index 2 and gives
  // status 9. They return here, so the switch below handles only the rest.
  if (index < static_cast<int>(std::size(kSingleStatuses))) {
    const int status[] = {kSingleStatuses[index]};
    SetMemberStatuses(period, status, rounds,
                      MemberTargets(allMembers_->isChecked(), selectorEntry_()));
    return;
  }
  // A lambda, so that the selector is asked only by operations that act on members; the enemy
  // cases never call it.
  const auto members = [this] { return MemberTargets(allMembers_->isChecked(), selectorEntry_()); };
  switch (operation) {
    case QuickOperation::AllBeneficial:
      SetMemberStatuses(period, BeneficialStatuses(), rounds, members());
      break;
    case QuickOperation::ClearHarmful:
      ClearMemberHarm(period, members());
      break;
    case QuickOperation::ActAtOnce:
      ActAtOnce(period, members());
      break;
    case QuickOperation::CastAtOnce:
      CastAtOnce(period, members());
      break;
    case QuickOperation::ClearEnemyBenefits:
      ClearEnemyBenefits(period);
      break;
    case QuickOperation::AllEnemyHarm:
      SetEnemyHarm(period, rounds);
      break;
    case QuickOperation::NoCounterattack:
      HoldEnemyActions(period);
      break;
    case QuickOperation::CancelEnemySpells:
      CancelEnemySpells(period);
      break;
    case QuickOperation::ShowBossJing:
      ShowBossJing(period);
      break;
    case QuickOperation::AutoDeath:
      AutoDeath(period, rounds);
      break;
    default:
      break;
  }
}
