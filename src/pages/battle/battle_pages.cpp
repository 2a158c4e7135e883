/*
 * Puts the battle group into the main window and gives its locks hotkey actions.
 * InstallBattleGroups has to run first, because RegisterBattleHotkeys reaches every lock through
 * the group pointer it returns. Each action toggles the group's own LockSwitch, so a hotkey and
 * the check box work on the same lock.
 */
#include "pages/battle/battle_pages.h"

#include <utility>

#include "link/hotkeys_renewal.h"
#include "pages/battle/battle_group.h"
#include "pages/battle/player_bonus_group.h"
#include "pages/battle/quick_operations_group.h"
#include "shell/lock_switch.h"
#include "shell/main_window.h"

namespace {

// Hotkey rows of the bonus locks, bonus 0..7.
constexpr const char* kBonusActions[kBattleBonusCount] = {
    "battle.lower_qi_cost", "battle.lower_shen_cost", "battle.add_critical", "battle.add_special",
    "battle.restore_jing",  "battle.restore_qi",      "battle.restore_shen", "battle.experience_up",
};

// Hotkey rows of the quick operations, in QuickOperation order.
constexpr const char* kQuickActions[kQuickOperationCount] = {
    "battle.attack_up",
    "battle.defence_up",
    "battle.luck_up",
    "battle.speed_up",
    "battle.mirror",
    "battle.wall",
    "battle.barrier",
    "battle.hide",
    "battle.avoid_poison",
    "battle.all_beneficial",
    "battle.clear_harmful",
    "battle.act_at_once",
    "battle.cast_at_once",
    "battle.clear_enemy_beneficial",
    "battle.all_enemy_harmful",
    "battle.no_counterattack",
    "battle.cancel_enemy_spells",
    "battle.show_boss_jing",
    "battle.auto_death",
};

// Each row names its vital, so the order of this table is free. In the two tables above, the
// position itself is the bonus number or the QuickOperation value.
struct VitalActions {
  Vital vital;
  const char* member;
  const char* enemy;
};
constexpr VitalActions kVitalActions[] = {
    {Vital::Jing, "battle.member_lock_jing", "battle.enemy_hold_jing"},
    {Vital::Qi, "battle.member_lock_qi", "battle.enemy_hold_qi"},
    {Vital::Shen, "battle.member_lock_shen", "battle.enemy_hold_shen"},
};

}  // namespace

// The group is created without a parent and passes to the window through installGroup. The
// returned struct only points to it, so it must neither delete the group nor outlive its use.
BattlePages InstallBattleGroups(MainWindow& window, const EditorContext& context) {
  BattlePages pages;
  pages.battle = new BattleGroup(context);
  window.installGroup(QStringLiteral("战斗数据＝敌我共有"), pages.battle);
  pages.battle->quickOperations()->holdStatusLabel(window.statusLabel());
  // The timer is a member of the window and goes before its child groups do.
  window.battleRefresh().setTick([group = pages.battle] { group->refresh(); });
  return pages;
}

void RegisterBattleHotkeys(const BattlePages& pages, HotkeyActions& actions) {
  BattleGroup* battle = pages.battle;
  for (const VitalActions& row : kVitalActions) {
    // The capture by value copies the whole row into the action, which runs long after the loop
    // has ended.
    actions.Register(
        row.member, [=] { battle->memberLock(row.vital).toggle(); }, battle);
    actions.Register(
        row.enemy, [=] { battle->enemyHold(row.vital).toggle(); }, battle);
  }
  PlayerBonusGroup* bonus = battle->bonusGroup();
  for (int b = 0; b < kBattleBonusCount; ++b) {
    actions.Register(
        kBonusActions[b], [=] { bonus->bonusLock(b).toggle(); }, bonus);
  }
  QuickOperationsGroup* quick = battle->quickOperations();
  // The index picks the action name and, cast to QuickOperation, the lock: 0 joins
  // "battle.attack_up" to the operation with value 0. An operation inserted in the middle needs
  // its name at the same place in the table.
  for (int i = 0; i < kQuickOperationCount; ++i) {
    const auto operation = static_cast<QuickOperation>(i);
    actions.Register(
        kQuickActions[i], [=] { quick->lock(operation).toggle(); }, quick);
  }
}
