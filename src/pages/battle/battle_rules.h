#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "pages/battle/combatant_record.h"
#include "pages/character/character_rules.h"
#include "shell/record_fields.h"

struct GameLink;
class ProcessMemory;

// The battle keeps eleven combatant slots: 0..4 are members 1..5 (always the same member in the
// same slot, whatever the party order), 5..10 are enemies 1..6.
inline constexpr int kCombatantSlotCount = 11;
inline constexpr int kFirstEnemySlot = kMemberSlotCount;
constexpr bool IsEnemySlot(int slot) {
  return slot >= kFirstEnemySlot && slot < kCombatantSlotCount;
}

// Inside the battle data: the first combatant record.
inline constexpr uint32_t kCombatantRecordsInBattleData = 0x24C;

// The action gauges: one entry per slot, same numbering, in a table the game context points at.
inline constexpr uint32_t kGaugeTableInGameContext = 0xC;
inline constexpr uint32_t kGaugeEntriesInGaugeTable = 0x20;
inline constexpr uint32_t kGaugeEntryStride = 0x28;
enum class Gauge : uint32_t {
  Action = 0,  // rises while the combatant waits; at full the combatant acts
  Spell = 4,   // rises while a spell is prepared (action gauge 0); at full the spell goes off
};
inline constexpr int32_t kFullGauge = 11500;
inline constexpr int32_t kEnemyGaugeBeforeFull = kFullGauge - 1;
// Enemy gauges above this are far enough along to be worth throwing back.
inline constexpr int32_t kEnemyGaugeResetAbove = 5000;

// The 26 battle statuses, by status number; the label is the status check box's text.
inline constexpr int kBattleStatusCount = 26;
struct BattleStatus {
  const char* label;
  bool harmful;
};
std::span<const BattleStatus> BattleStatuses();
// The nine beneficial statuses, in status order.
std::span<const int> BeneficialStatuses();
// The seventeen harmful statuses, in status order (they include "濒死" and "死亡").
std::span<const int> HarmfulStatuses();
// What "清除有害状态" clears: the harmful statuses except "乱" and "狂".
std::span<const int> ClearableHarmfulStatuses();

// The player side's eight bonus values; the label is the text of their lock check boxes.
inline constexpr int kBattleBonusCount = 8;
const char* BattleBonusLabel(int bonus);

// The 40 value boxes of the battle group, a field table in the order the group numbers them
// (item k is row k - 1): the vital values (int32), the rounds of each status (int16), the bonus
// values (floats holding whole numbers). The boxes have no label; a row's name says what its box
// holds.
inline constexpr int kBattleValueBoxCount = 6 + kBattleStatusCount + kBattleBonusCount;
inline constexpr int kFirstRoundsItem = 7;
inline constexpr int kFirstBonusItem = kFirstRoundsItem + kBattleStatusCount;
RecordFieldTable BattleValueBoxFields();

// CombatantAddress(k) = P + 0x24C + k * 0x37C.
uint32_t CombatantAddress(uint32_t battleData, int slot);

// MemberTargets: the member slots a member-side lock acts on, given its all-members switch and
// the "人物" selector's entry: all five when ticked, else the member shown, else (an enemy entry)
// slot 0. Absent members are skipped later, by the tick.
std::vector<int> MemberTargets(bool allTicked, int selectorEntry);

// One refresh's reading of the record chosen in the selector, in one block (its span of
// BattleValueBoxFields, which holds the status flags too). Values that could not be read show
// their fallbacks (-1, off).
struct BattleReading {
  RecordBytes record;  // its address is SelectedCombatant
  std::array<bool, kBattleStatusCount> statuses{};
};
// None outside battle.
std::optional<BattleReading> ReadBattle(const ProcessMemory& memory, const GameLink& game,
                                        int slot);

// A status check box's click, in battle only: a status that is on goes off with 0 rounds, one
// that is off goes on with `rounds`. Returns whether the status is now on; none when nothing was
// done (outside battle).
std::optional<bool> ToggleCombatantStatus(const ProcessMemory& memory, const GameLink& game,
                                          uint32_t selected, int status, int32_t rounds);
