#pragma once

#include <QGroupBox>
#include <array>
#include <functional>

#include "pages/character/mini_game_rules.h"
#include "shell/editor_context.h"

class LockSwitch;
class QCheckBox;
class QPushButton;
class ValueBox;

// The group "小游戏时间": the encounter switch, the magic-sword gauge and icon in battle, the
// boat's life and the infiltration, dialogue, skiing and appraisal times, most with a lock.
// The battle refresh fills it every second: it reads the values once and hands them over
// through BattleRefreshHooks::miniGames to showReading(). Its locks run on their own timers.
class MiniGameGroup : public QGroupBox {
 public:
  explicit MiniGameGroup(const EditorContext& context, QWidget* parent = nullptr);

  // Reads the group's values itself and shows them, writing nothing. The battle refresh does
  // not call it; it is for a group used on its own (its tests).
  void refresh();
  // Shows what the battle refresh read on its tick: shown values, nothing written.
  void showReading(const MiniGameReading& reading);

  // The encounter switch applies a tracking range to the role-constants box "追踪范围4" (its own
  // action writes the constant); the owner of that box sets this.
  void setTrackingRangeAction(std::function<void(const QString&)> apply) {
    applyTrackingRange_ = std::move(apply);
  }

  // Click actions, for the buttons and the hotkeys alike.
  void clickEncounterSwitch();
  // False, with nothing written and no sound, outside battle.
  bool clickSwordIcon();
  void clickAppraisalSwitch();

  enum class Lock { SwordGauge, SwordIcon, BoatLife, Infiltration, Dialogue, Skiing, Appraisal };
  static constexpr int kLockCount = 7;
  LockSwitch& lock(Lock which) { return *locks_[static_cast<size_t>(which)]; }

  QPushButton* encounterButton() const { return encounterButton_; }
  ValueBox* savedEncounterBox() const { return savedEncounter_; }
  ValueBox* gaugeBox() const { return gaugeBox_; }
  ValueBox* boatLifeBox() const { return boatLifeBox_; }
  ValueBox* timeBox(MiniGameTime time) const { return timeBoxes_[static_cast<size_t>(time)]; }
  QCheckBox* swordIconBox() const { return swordIconBox_; }
  QCheckBox* appraisalSwitchBox() const { return appraisalSwitchBox_; }

 private:
  void buildControls();
  LockSwitch* addLock(Lock which, const QString& caption, int row, int column);

  EditorContext context_;
  std::function<void(const QString&)> applyTrackingRange_;

  QPushButton* encounterButton_ = nullptr;
  ValueBox* savedEncounter_ = nullptr;
  ValueBox* gaugeBox_ = nullptr;
  ValueBox* boatLifeBox_ = nullptr;
  std::array<ValueBox*, 4> timeBoxes_{};
  QCheckBox* swordIconBox_ = nullptr;
  QCheckBox* appraisalSwitchBox_ = nullptr;
  std::array<LockSwitch*, kLockCount> locks_{};
};
