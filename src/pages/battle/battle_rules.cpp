/*
 * Holds the fixed status and bonus tables of a battle and turns a battle data address and slot
 * into reads and writes of one combatant record. The offsets in BattleValueBoxFields also decide
 * which block ReadBattle fetches, so a row added there widens that read. ReadBattle and
 * ToggleCombatantStatus test IsInBattle before touching a record and return nothing outside
 * battle.
 */
#include "pages/battle/battle_rules.h"

#include <string>

#include "link/game_watcher.h"
#include "link/process_memory.h"

namespace {

namespace f = combatant_field;
using record_field::Kind;

// The position is the status number, which also indexes the flag bytes and the rounds in the
// record, so entries cannot be reordered. The index lists below repeat the harmful column by hand
// and must change with it.
constexpr BattleStatus kStatuses[kBattleStatusCount] = {
    {"水毒", true},  {"火毒", true},  {"风毒", true},  {"毒雷", true}, {"土毒", true},
    {"武升", false}, {"武降", true},  {"防升", false}, {"防降", true}, {"运升", false},
    {"运降", true},  {"速升", false}, {"速降", true},  {"定", true},   {"封", true},
    {"禁", true},    {"眠", true},    {"乱", true},    {"狂", true},   {"镜", false},
    {"壁", false},   {"界", false},   {"隐", false},   {"濒死", true}, {"死亡", true},
    {"避毒", false},
};
constexpr int kBeneficial[] = {5, 7, 9, 11, 19, 20, 21, 22, 25};
constexpr int kHarmful[] = {0, 1, 2, 3, 4, 6, 8, 10, 12, 13, 14, 15, 16, 17, 18, 23, 24};
// "乱" (17) and "狂" (18) stay: the clearing switch leaves them to the game.
constexpr int kClearableHarmful[] = {0, 1, 2, 3, 4, 6, 8, 10, 12, 13, 14, 15, 16, 23, 24};

constexpr const char* kBonusLabels[kBattleBonusCount] = {
    "降气耗", "降神耗", "加暴击", "加特技", "回复精", "回复气", "回复神", "经验升",
};

// The vital boxes, current above maximum for each of 精, 气, 神.
constexpr const char* kVitalBoxNames[6] = {"精当前", "精上限", "气当前",
                                           "气上限", "神当前", "神上限"};

constexpr int kVitalBoxCount = 6;

}  // namespace

std::span<const BattleStatus> BattleStatuses() {
  return kStatuses;
}
std::span<const int> BeneficialStatuses() {
  return kBeneficial;
}
std::span<const int> HarmfulStatuses() {
  return kHarmful;
}
std::span<const int> ClearableHarmfulStatuses() {
  return kClearableHarmful;
}

const char* BattleBonusLabel(int bonus) {
  if (bonus < 0 || bonus >= kBattleBonusCount) return "";
  return kBonusLabels[bonus];
}

RecordFieldTable BattleValueBoxFields() {
  // Built once, on the first call. The strings are static because the rows keep only pointers into
  // them after the lambda returns.
  static const auto rows = [] {
    // The rounds and bonus boxes are named after their check boxes ("毒雷回合", "降气耗数值").
    static std::array<std::string, kBattleValueBoxCount> names;
    std::array<RecordField, kBattleValueBoxCount> table{};
    for (int i = 0; i < kVitalBoxCount; ++i) {
      names[i] = kVitalBoxNames[i];
      table[i] = {.offset = f::kJing + 4 * i};
    }
    for (int s = 0; s < kBattleStatusCount; ++s) {
      // Items count from 1 and rows from 0: status 3 gets row 7 - 1 + 3 = 9, offset 0x27C + 6 =
      // 0x282.
      const int k = kFirstRoundsItem - 1 + s;
      names[k] = std::string(kStatuses[s].label) + "回合";
      table[k] = {.offset = f::kStatusRounds + 2 * s, .width = 2};
    }
    for (int b = 0; b < kBattleBonusCount; ++b) {
      // The first bonus item is 7 + 26 = 33, so the bonuses fill rows 32 to 39, the end of the
      // table.
      const int k = kFirstBonusItem - 1 + b;
      names[k] = std::string(kBonusLabels[b]) + "数值";
      table[k] = {.offset = f::kBonuses + 4 * b, .kind = Kind::Float, .wholeNumber = true};
    }
    // Pointers are taken once every string has its final text, since a later assignment could
    // invalidate them.
    for (int k = 0; k < kBattleValueBoxCount; ++k) table[k].name = names[k].c_str();
    return table;
  }();
  return rows;
}

// The slot is not checked here; callers keep it within 0..10. Slot 5, the first enemy, lies 0x24C
// + 5 * 0x37C = 0x13B8 into the battle data.
uint32_t CombatantAddress(uint32_t battleData, int slot) {
  return battleData + kCombatantRecordsInBattleData +
         static_cast<uint32_t>(slot) * kCombatantRecordStride;
}

std::vector<int> MemberTargets(bool allTicked, int selectorEntry) {
  if (allTicked) return {0, 1, 2, 3, 4};
  return {IsMemberSlot(selectorEntry) ? selectorEntry : 0};
}

std::optional<BattleReading> ReadBattle(const ProcessMemory& memory, const GameLink& game,
                                        int slot) {
  if (!IsInBattle(memory, game.gamePid)) return std::nullopt;
  // A selector without a choice (-1) falls back to the first member.
  if (slot < 0 || slot >= kCombatantSlotCount) slot = 0;
  const RecordSpan span = SpanOf(BattleValueBoxFields());
  BattleReading reading{RecordBytes::ReadOrFieldByField(
      memory, game.gamePid, CombatantAddress(BattleDataAddress(memory, game), slot), span.first,
      span.size)};
  for (int s = 0; s < kBattleStatusCount; ++s)
    reading.statuses[s] = reading.record.number(f::kStatusFlags + s, 1) != 0;
  return reading;
}

std::optional<bool> ToggleCombatantStatus(const ProcessMemory& memory, const GameLink& game,
                                          uint32_t selected, int status, int32_t rounds) {
  if (status < 0 || status >= kBattleStatusCount) return std::nullopt;
  if (!IsInBattle(memory, game.gamePid)) return std::nullopt;
  const uint32_t flag = selected + static_cast<uint32_t>(f::kStatusFlags + status);
  const uint32_t roundsLeft = selected + static_cast<uint32_t>(f::kStatusRounds + 2 * status);
  // The direction comes from the game's current byte, not from the check box, so any nonzero flag
  // is switched off.
  const bool wasOn = memory.ReadByte(game.gamePid, flag) != 0;
  memory.WriteByte(game.gamePid, flag, wasOn ? 0 : 1);
  memory.WriteInt16(game.gamePid, roundsLeft, wasOn ? 0 : rounds);
  return !wasOn;
}
