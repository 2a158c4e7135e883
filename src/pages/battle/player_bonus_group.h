#pragma once

#include <QGroupBox>
#include <array>
#include <functional>

#include "pages/battle/battle_rules.h"
#include "shell/editor_context.h"

class BattleLockBeat;
class LockSwitch;
class QCheckBox;
class QLineEdit;
class RecordFieldControls;
class ValueBox;

// The sub-group "战斗数据＝我方专有": the eight bonus values of the shown combatant, each with a
// lock that keeps the members' value from falling below "锁定数值". The value boxes are items
// 33..40 of the battle group's value boxes: rows of its `fields`, built here beside their locks.
class PlayerBonusGroup : public QGroupBox {
 public:
  // `selectorEntry` gives the "人物" selector's entry when a lock ticks.
  PlayerBonusGroup(const EditorContext& context, BattleLockBeat& beat, RecordFieldControls& fields,
                   std::function<int()> selectorEntry, QWidget* parent = nullptr);

  LockSwitch& bonusLock(int bonus) { return *locks_.at(static_cast<size_t>(bonus)); }
  ValueBox* valueBox(int bonus) const { return boxes_.at(static_cast<size_t>(bonus)); }
  QCheckBox* allMembersBox() const { return allMembers_; }
  QLineEdit* lockValueBox() const { return lockValue_; }

 private:
  EditorContext context_;
  std::function<int()> selectorEntry_;
  std::array<LockSwitch*, kBattleBonusCount> locks_{};
  std::array<ValueBox*, kBattleBonusCount> boxes_{};
  QCheckBox* allMembers_ = nullptr;
  QLineEdit* lockValue_ = nullptr;
};
