#pragma once

#include <QGroupBox>
#include <array>
#include <functional>
#include <optional>

#include "pages/battle/battle_rules.h"
#include "pages/character/mini_game_rules.h"
#include "shell/control_array.h"
#include "shell/editor_context.h"
#include "shell/record_field_controls.h"

class BattleLockBeat;
class LockSwitch;
class PlayerBonusGroup;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QuickOperationsGroup;
class ValueBox;

// Displays of the mini-game group that the battle refresh fills, because one timer serves both.
// The owner of those displays sets the hooks; a hook left empty is skipped and its values are not
// even read. The values are shown values: the hooks write nothing back.
struct BattleRefreshHooks {
  // Every tick: the mini-game group's values (outside battle the boat's life and the
  // infiltration, dialogue, ski and appraisal timers; in battle the magic sword's gauge and icon).
  std::function<void(const MiniGameReading&)> miniGames;
};

// The group "战斗数据＝敌我共有": in battle, the battle record of the combatant chosen in "人物"
// (members 1..5, enemies 1..6), its vital values, statuses with their rounds and bonus values,
// the six member and enemy vital locks, and the two sub-groups of player bonuses and quick
// operations. The refresh makes the chosen record current (SelectedCombatant); edits and status
// clicks go there until the next refresh, and only while the battle lasts.
class BattleGroup : public QGroupBox {
 public:
  explicit BattleGroup(const EditorContext& context, QWidget* parent = nullptr);

  // One tick of the battle refresh. Shows values only; writes nothing to the game.
  void refresh();
  BattleRefreshHooks& refreshHooks() { return hooks_; }

  // Member locks "精", "气", "神" and the unlabelled enemy holds beside them.
  LockSwitch& memberLock(Vital vital) { return *memberLocks_[static_cast<size_t>(vital)]; }
  LockSwitch& enemyHold(Vital vital) { return *enemyHolds_[static_cast<size_t>(vital)]; }

  QComboBox* combatantSelector() const { return selector_; }
  QLineEdit* statusRoundsBox() const { return statusRounds_; }
  QLineEdit* enemyHoldBox() const { return enemyHold_; }
  QCheckBox* allMembersBox() const { return allMembers_; }
  // Items 1..40: vital values, status rounds, bonus values.
  const ControlArray<ValueBox>& valueBoxes() const { return valueBoxes_; }
  // Item s + 1 for status s.
  const ControlArray<QCheckBox>& statusBoxes() const { return statusBoxes_; }
  PlayerBonusGroup* bonusGroup() const { return bonusGroup_; }
  QuickOperationsGroup* quickOperations() const { return quickGroup_; }
  BattleLockBeat& lockBeat() { return *beat_; }
  // SelectedCombatant: nothing until the first refresh in battle.
  std::optional<uint32_t> selectedCombatant() const { return selected_; }

 private:
  void buildControls();
  void clickStatus(int status);

  EditorContext context_;
  BattleRefreshHooks hooks_;
  std::optional<uint32_t> selected_;
  BattleLockBeat* beat_ = nullptr;

  QComboBox* selector_ = nullptr;
  QLineEdit* statusRounds_ = nullptr;
  QLineEdit* enemyHold_ = nullptr;
  QCheckBox* allMembers_ = nullptr;
  // The value boxes' controls, built from BattleValueBoxFields; their writes go to the record
  // of the last refresh in battle.
  RecordFieldControls fields_{BattleValueBoxFields(), context_};
  ControlArray<ValueBox> valueBoxes_{"battle value boxes", kBattleValueBoxCount};
  ControlArray<QCheckBox> statusBoxes_{"battle status check boxes", kBattleStatusCount};
  std::array<LockSwitch*, 3> memberLocks_{};
  std::array<LockSwitch*, 3> enemyHolds_{};
  PlayerBonusGroup* bonusGroup_ = nullptr;
  QuickOperationsGroup* quickGroup_ = nullptr;
};
