/*
 * Holds the fixed set of hotkeys as constant rows and turns a key with its modifiers into readable
 * text. Each renewal walks the rows in order, finds the action registered under a row's name and
 * hands key, modifiers and handler to the hotkey table, so row order decides the order of its
 * records. The same rows decide which action names may be registered at all. Key and modifiers
 * together must be unique, because registering a pair twice replaces the first handler. Nothing
 * here changes at run time.
 */
#include "link/hotkey_table_entries.h"

#include <array>

#include "link/hotkeys.h"

namespace {

// Works because the function keys' codes are consecutive: F(1) is 0x70 and F(12) is 0x70 + 11 =
// 0x7B. The argument is not checked, so n must stay within 1 to 12; F(13) would give 0x7C, which
// KeyName shows as "#124".
constexpr int32_t F(int n) {
  return kVkF1 + n - 1;
}
// 2 | 4 = 6. The poll compares the whole modifier sum for equality, so with both keys down only a
// row carrying 6 can match, not the plain Ctrl or plain Shift row of the same key.
constexpr int32_t kCtrlShift = kModCtrl | kModShift;

// Rows as the notes list them; in each row Alt, then Ctrl, then Shift.
constexpr std::array<HotkeyTableEntry, 94> kEntries = {{
    // Character page: the vital-value locks and the level-past-100 lock.
    {F(1), kModAlt, "character.lock_jing", "精"},
    {F(1), kModCtrl, "character.lock_qi", "气"},
    {F(1), kModShift, "character.lock_shen", "神"},
    // Battle page: member-side vital locks, then the enemy holds (unlabelled locks).
    {F(2), kModAlt, "battle.member_lock_jing", "精（我方战斗）"},
    {F(2), kModCtrl, "battle.member_lock_qi", "气（我方战斗）"},
    {F(2), kModShift, "battle.member_lock_shen", "神（我方战斗）"},
    {F(3), kModAlt, "battle.enemy_hold_jing", "敌人精锁定"},
    {F(3), kModCtrl, "battle.enemy_hold_qi", "敌人气锁定"},
    {F(3), kModShift, "battle.enemy_hold_shen", "敌人神锁定"},
    // Battle bonuses and statuses.
    {F(4), kCtrlShift, "battle.lower_qi_cost", "降气耗"},
    {F(4), kModCtrl, "battle.lower_shen_cost", "降神耗"},
    {F(4), kModShift, "battle.add_critical", "加暴击"},
    {F(6), kModAlt, "battle.add_special", "加特技"},
    {F(6), kModCtrl, "battle.restore_jing", "回复精"},
    {F(6), kModShift, "battle.restore_qi", "回复气"},
    {F(7), kModAlt, "battle.restore_shen", "回复神"},
    {F(7), kModCtrl, "battle.experience_up", "经验升"},
    {F(7), kModShift, "battle.attack_up", "武升"},
    {F(9), kModAlt, "battle.defence_up", "防升"},
    {F(9), kModCtrl, "battle.luck_up", "运升"},
    {F(9), kModShift, "battle.speed_up", "速升"},
    {F(10), kModAlt, "battle.mirror", "镜"},
    {F(10), kModCtrl, "battle.wall", "壁"},
    {F(10), kModShift, "battle.barrier", "界"},
    {F(11), kModAlt, "battle.hide", "隐"},
    {F(11), kModCtrl, "battle.avoid_poison", "避毒"},
    {F(11), kModShift, "battle.all_beneficial", "所有有利状态"},
    {F(12), kModAlt, "battle.clear_harmful", "清除有害状态"},
    {F(12), kModCtrl, "battle.act_at_once", "直接行动"},
    {F(12), kModShift, "battle.cast_at_once", "法术发动"},
    {'1', kModAlt, "battle.clear_enemy_beneficial", "清除有利状态"},
    {'1', kModCtrl, "battle.all_enemy_harmful", "所有有害状态"},
    {'1', kModShift, "battle.no_counterattack", "打不还手"},
    {'2', kModAlt, "battle.cancel_enemy_spells", "法术取消"},
    {'2', kModCtrl, "battle.show_boss_jing", "显示BOSS精"},
    {'2', kModShift, "battle.auto_death", "自动死亡"},
    // Level past 100, the level table, the monster register and the items.
    {'3', kModAlt, "character.level_past_100", "升一百级"},
    {'3', kModCtrl, "quantities.halve_level_table", "经验\\2"},
    {'3', kModShift, "inventory.register_switch", "开启"},
    {'4', kModAlt, "inventory.register_all_monsters", "怪物登记全开"},
    {'4', kModCtrl, "inventory.clear_monster_register", "怪物登记全关"},
    {'4', kModShift, "quantities.set_all_items", "全部物品＝99"},
    {'5', kModAlt, "inventory.remove_all_items", "全删"},
    {'5', kModCtrl, "sword.sword_screen", "魔剑界面开启"},
    {'5', kModShift, "sword.flying_screen", "御剑界面开启"},
    // World map, favour, party leader, mini-games.
    {'6', kModAlt, "worldmap.free_flying", "自由御剑"},
    {'6', kModCtrl, "favour.member2", "好感度：第2人"},
    {'6', kModShift, "favour.member3", "好感度：第3人"},
    {'7', kModAlt, "favour.member4", "好感度：第4人"},
    {'7', kModCtrl, "favour.companion", "好感度：同伴"},
    {'7', kModShift, "party.next_leader", "领队"},
    {'8', kModAlt, "minigame.no_encounters", "不遇敌模式"},
    {'8', kModCtrl, "minigame.sword_gauge", "魔剑技"},
    {'8', kModShift, "minigame.lock", "锁"},
    {'9', kModAlt, "minigame.boat_life", "船生命"},
    {'9', kModCtrl, "minigame.dive_time", "潜入时间"},
    {'9', kModShift, "minigame.dialogue_time", "对话时间"},
    {'0', kModAlt, "minigame.ski_time", "滑雪时间"},
    {'0', kModCtrl, "minigame.appraisal_time", "鉴定时间"},
    {'0', kModShift, "minigame.set_255", "＝255"},
    // Role constants: walking and running speed.
    {kVkOemMinus, kModAlt, "roles.walk_down", "走－"},
    {kVkOemMinus, kModCtrl, "roles.walk_default", "走原"},
    {kVkOemMinus, kModShift, "roles.walk_up", "走＋"},
    {kVkOemPlus, kModAlt, "roles.run_down", "跑－"},
    {kVkOemPlus, kModCtrl, "roles.run_default", "跑原"},
    {kVkOemPlus, kModShift, "roles.run_up", "跑＋"},
    // Map page: chests, exits, coordinates, map elements, monsters, save points, mechanisms.
    {'Q', kModAlt, "map.next_outdoor_chest", "室外下一物品"},
    {'Q', kModCtrl, "map.next_indoor_chest", "室内下一物品"},
    {'Q', kModShift, "map.reset_current_chest", "重置当前物品"},
    {'E', kModAlt, "map.reset_all_chests", "重置所有物品"},
    {'E', kModCtrl, "map.take_all_chests", "得到所有物品"},
    {'Z', kModAlt, "map.next_mechanism", "室外下一机关"},
    {'Z', kModCtrl, "map.open_all_mechanisms", "开启所有机关"},
    {'Z', kModShift, "map.next_exit", "室外下一出口"},
    {'S', kModAlt, "map.manual_save", "手动存档"},
    {'S', kModCtrl, "map.indoor_auto_save", "室内自动存档"},
    {'S', kModShift, "map.next_save_point", "室外下一存档点"},
    {'U', kModAlt, "map.move_forward", "前＝W"},
    {'J', kModAlt, "map.move_back", "后＝"},
    {'H', kModAlt, "map.move_left", "左＝"},
    {'K', kModAlt, "map.move_right", "右＝"},
    {'Y', kModAlt, "map.move_up", "上＝"},
    {'I', kModAlt, "map.move_down", "下＝"},
    {'X', kModAlt, "map.save_coordinates", "保存坐标"},
    {'X', kModCtrl, "map.restore_coordinates", "取回坐标"},
    {'V', kModAlt, "map.next_element", "地图下一元件"},
    {'V', kModCtrl, "map.reset_elements", "重置所有元件"},
    {'V', kModShift, "map.clear_elements", "清空地图元件"},
    {'B', kModAlt, "map.clear_monsters", "手动清怪"},
    {'B', kModCtrl, "map.spawn_monsters", "手动刷怪"},
    {'N', kModAlt, "map.keep_monsters_lock", "自动锁怪"},
    {'N', kModCtrl, "map.clear_monsters_lock", "自动清怪"},
    // Miscellany page.
    {'G', kModAlt, "misc.state_time_lock", "锁定附加状态时间"},
    {'G', kModCtrl, "misc.skip_dialogue", "取消对话"},
}};

// Takes a bare virtual-key code; modifiers are added by the caller.
std::string KeyName(int32_t key) {
  // Code 0x7B gives 123 - 112 + 1 = 12, hence "F12"; 0x7C is already outside.
  if (key >= kVkF1 && key < kVkF1 + 12) return "F" + std::to_string(key - kVkF1 + 1);
  // Only capitals count as letters: the codes of lowercase ASCII overlap other keys, 'p' being
  // 0x70, the code of F1.
  if ((key >= '0' && key <= '9') || (key >= 'A' && key <= 'Z')) {
    // The code is itself the ASCII character here, so the narrowing loses nothing; to_string would
    // print 65 for 'A'.
    return std::string(1, static_cast<char>(key));
  }
  if (key == kVkOemMinus) return "-";
  // Shows the unshifted character, which also keeps Alt with this key from reading "Alt++".
  if (key == kVkOemPlus) return "=";
  // No row of the table gets this far; another code, such as space, still yields a distinct text,
  // "#32".
  return "#" + std::to_string(key);
}

}  // namespace

// The span views the constant array, so it and the text pointers in its rows stay valid for the
// whole run.
std::span<const HotkeyTableEntry> HotkeyTableEntries() {
  return kEntries;
}

// Besides being shown, this text starts the control name under which a hotkey's writes are
// journaled.
std::string HotkeyKeyText(int32_t key, int32_t modifiers) {
  std::string text;
  // The prefixes follow a fixed order, not that of the bit values: 3 gives "Ctrl+Alt+" although
  // Alt is the lowest bit. Bits outside these four add nothing.
  if (modifiers & kModWin) text += "Win+";
  if (modifiers & kModCtrl) text += "Ctrl+";
  if (modifiers & kModAlt) text += "Alt+";
  if (modifiers & kModShift) text += "Shift+";
  // With modifiers 0 the text is the key name alone.
  return text + KeyName(key);
}
