#pragma once

#include <QGroupBox>
#include <array>
#include <functional>

#include "shell/editor_context.h"

class BattleLockBeat;
class BattlePeriod;
class LockSwitch;
class QCheckBox;
class QLabel;
class QLineEdit;

// The switches of "战斗数据＝快捷操作我方敌方", members' above the divider, enemies' below.
enum class QuickOperation {
  AttackUp,
  DefenceUp,
  LuckUp,
  SpeedUp,
  Mirror,
  Wall,
  Barrier,
  Hide,
  AvoidPoison,
  AllBeneficial,
  ClearHarmful,
  ActAtOnce,
  CastAtOnce,
  ClearEnemyBenefits,
  AllEnemyHarm,
  NoCounterattack,
  CancelEnemySpells,
  ShowBossJing,
  AutoDeath,
};
inline constexpr int kQuickOperationCount = static_cast<int>(QuickOperation::AutoDeath) + 1;
inline constexpr int kMemberQuickOperationCount = static_cast<int>(QuickOperation::CastAtOnce) + 1;

// The sub-group "战斗数据＝快捷操作我方敌方": switches that act on every lock period rather than
// on one edit, each a lock. The member switches act on MemberTargets for this sub-group's own
// "是否全员锁定"; statuses are given "锁定回合" rounds. "打不还手" and "自动死亡" exclude each
// other. The sub-group also holds the window's status label.
class QuickOperationsGroup : public QGroupBox {
 public:
  QuickOperationsGroup(const EditorContext& context, BattleLockBeat& beat,
                       std::function<int()> selectorEntry, QWidget* parent = nullptr);

  LockSwitch& lock(QuickOperation operation) { return *locks_.at(static_cast<size_t>(operation)); }
  QCheckBox* allMembersBox() const { return allMembers_; }
  QLineEdit* roundsBox() const { return rounds_; }
  // Puts the attach-state label in its place in this sub-group.
  void holdStatusLabel(QLabel* label);

 private:
  void tick(QuickOperation operation, BattlePeriod& period);

  EditorContext context_;
  std::function<int()> selectorEntry_;
  std::array<LockSwitch*, kQuickOperationCount> locks_{};
  QCheckBox* allMembers_ = nullptr;
  QLineEdit* rounds_ = nullptr;
};
