/*
 * Describes a combo record as a table of 45 fields and finds the records in the game's memory.
 * Small constexpr functions make the fields that repeat per participant row or per attribute,
 * working out each offset from its index, and kComboFields lines them up in the order the
 * combo_row constants name. Controls built from the table are looked up by that position, so table
 * and constants must change together; the asserts after the table compare key positions with their
 * offsets at compile time. Addresses and names both rest on the fixed record stride.
 */
#include "pages/skills/combo_params_rules.h"

#include <array>

#include "link/game_address_table.h"
#include "link/game_watcher.h"
#include "link/process_memory.h"
#include "pages/skills/skill_params_rules.h"

namespace {

namespace rf = record_field;
using rf::Kind;
namespace f = combo_field;

// The participant entries carry the members' role ids; their captions are set from the
// members' names when the page is built.
constexpr rf::DataEntry kParticipants[] = {{"无", 0},      {"成员1", 101}, {"成员2", 104},
                                           {"成员3", 106}, {"成员4", 107}, {"成员5", 102}};
// In these plain lists an entry's place is the value stored, so entries must not be reordered or
// left out.
constexpr const char* kPositions[] = {"无", "水", "火", "风", "雷", "土", "中", "任意"};
constexpr const char* kWeapons[] = {"无", "枪", "剑", "杖", "刀", "弓", "轮", "镰"};
constexpr const char* kConditions[] = {
    "风",   "雷",   "水",   "火",   "土",   "武升", "武降", "防升", "防降", "运升",
    "运降", "速升", "速降", "定",   "封",   "禁",   "眠",   "乱",   "狂",   "镜",
    "壁",   "界",   "隐",   "频死", "死亡", "？？", "中毒", "任意", "无"};
// Ties the list to the constant: 29 entries, so "无" is entry 28. A condition added before it
// without raising kNoConditionEntry stops the build.
static_assert(std::size(kConditions) == kNoConditionEntry + 1);
// Six ranges here, seven on the skill page: "敌单" is 2 in a combo.
constexpr const char* kRanges[] = {"我单", "我全", "敌单", "敌全", "敌行", "敌列"};
constexpr const char* kAmountKinds[] = {"数  值", "百分比", "？？？", "永  久"};

// Entry 28 is stored as -1; the others are stored as their own index, so "雷" is 1. ConditionEntry
// is the way back and must stay its mirror image.
int32_t ConditionStored(int entry) {
  return entry == kNoConditionEntry ? -1 : entry;
}
int ConditionEntry(int32_t stored, const RecordBytes&) {
  return stored == -1 ? kNoConditionEntry : stored;
}

// The four rows share their captions, so each field also gets a numbered name that tells it from
// the same field in another row.
constexpr const char* kParticipantNames[] = {"参与人物1", "参与人物2", "参与人物3", "参与人物4"};
constexpr const char* kPositionNames[] = {"五灵位置1", "五灵位置2", "五灵位置3", "五灵位置4"};
constexpr const char* kWeaponNames[] = {"持有武器1", "持有武器2", "持有武器3", "持有武器4"};
constexpr const char* kConditionNames[] = {"人物状态1", "人物状态2", "人物状态3", "人物状态4"};
// Indexed by the same attribute number as kSkillAttributeNames. The kind selectors have an empty
// caption, so this is the only text that identifies them.
constexpr const char* kKindNames[] = {"精数值", "气数值", "神数值", "武数值", "防数值", "速数值",
                                      "运数值", "水数值", "火数值", "风数值", "雷数值", "土数值"};

// Every write of this page plays the sound, the boxes' too, except the name and description.
constexpr RecordField Participant(int r) {
  return {.caption = "参与人物",
          .offset = f::kParticipants + 4 * r,
          .kind = Kind::Data,
          .name = kParticipantNames[r],
          .section = kComboRowsSection,
          .dataEntries = kParticipants};
}
// One byte per row: row 3 is at 0x037, right before the trigger at 0x038, so a wider write would
// spill into the next field.
constexpr RecordField Position(int r) {
  return {.caption = "五灵位置",
          .offset = f::kPositions + r,
          .kind = Kind::Index,
          .width = 1,
          .name = kPositionNames[r],
          .section = kComboRowsSection,
          .entries = kPositions};
}
constexpr RecordField Weapon(int r) {
  return {.caption = "持有武器",
          .offset = f::kWeapons + r,
          .kind = Kind::Index,
          .width = 1,
          .name = kWeaponNames[r],
          .section = kComboRowsSection,
          .entries = kWeapons};
}
// Conditions are four bytes apart, 0x040 to 0x04C. The codec is needed because the stored -1 is no
// valid index into the entries.
constexpr RecordField Condition(int r) {
  return {.caption = "人物状态",
          .offset = f::kConditions + 4 * r,
          .kind = Kind::Index,
          .name = kConditionNames[r],
          .section = kComboRowsSection,
          .codec = {.toStored = ConditionStored, .toEntry = ConditionEntry},
          .entries = kConditions};
}
// Attributes 0 to 2 are shown; 3 to 11 go to the hidden section.
constexpr uint8_t AttributeSection(int a) {
  return a < 3 ? kComboVitalsSection : kComboHiddenSection;
}
// The underscore keeps the function's name apart from the type Kind, which its body uses.
constexpr RecordField Kind_(int a) {
  return {.caption = "",
          .offset = f::kAmountKinds + a,
          .kind = Kind::Index,
          .width = 1,
          .name = kKindNames[a],
          .section = AttributeSection(a),
          .entries = kAmountKinds};
}
// Two bytes per amount: attribute 11 is at 0x25E + 22 = 0x274 and ends at 0x276, within the 0x278
// bytes of the record.
constexpr RecordField Amount(int a) {
  return {.caption = kSkillAttributeNames[a],
          .offset = f::kAmounts + 2 * a,
          .kind = Kind::Number,
          .width = 2,
          .sound = rf::Sound::On,
          .section = AttributeSection(a)};
}
// A macro because one row stands for four neighbouring array elements, which a single function
// call cannot supply. Their order gives the 3 + 4r to 6 + 4r positions.
#define COMBO_ROW(r) Participant(r), Position(r), Weapon(r), Condition(r)

// 3 text fields, 4 rows of 4, trigger and range, then 12 pairs of kind and amount make 45. With
// one entry too few the array would still compile, its last element filled with defaults.
constexpr std::array<RecordField, combo_row::kCount> kComboFields = {{
    // A rename is written with a zero after the terminator; the list keeps its old caption
    // until the names are read again.
    {.caption = "名称",
     .offset = f::kName,
     .kind = Kind::Text,
     .section = kComboTextSection,
     .text = {.maxBytes = 20, .afterTerminator = 0}},
    {.caption = "代码", .offset = f::kCode, .readOnly = true, .section = kComboTextSection},
    {.caption = "说明",
     .offset = f::kDescription,
     .kind = Kind::Text,
     .multiLine = true,
     .section = kComboTextSection,
     .text = {.maxBytes = 100, .afterTerminator = 0}},
    COMBO_ROW(0),
    COMBO_ROW(1),
    COMBO_ROW(2),
    COMBO_ROW(3),
    {.caption = "发动招式",
     .offset = f::kTrigger,
     .kind = Kind::Data,
     .section = kComboMainSection,
     .searchLast = kLinkedSkillEntries - 1},
    {.caption = "范围",
     .offset = f::kRange,
     .kind = Kind::Index,
     .width = 1,
     .section = kComboMainSection,
     .entries = kRanges},
    Kind_(0),
    Amount(0),
    Kind_(1),
    Amount(1),
    Kind_(2),
    Amount(2),
    Kind_(3),
    Amount(3),
    Kind_(4),
    Amount(4),
    Kind_(5),
    Amount(5),
    Kind_(6),
    Amount(6),
    Kind_(7),
    Amount(7),
    Kind_(8),
    Amount(8),
    Kind_(9),
    Amount(9),
    Kind_(10),
    Amount(10),
    Kind_(11),
    Amount(11),
}};
#undef COMBO_ROW

static_assert(kComboFields[combo_row::kTrigger].offset == f::kTrigger);
// Position 3 + 12 + 3 = 18 is the condition of the last row, at 0x04C.
static_assert(kComboFields[combo_row::kFirstParticipantRow + 4 * 3 + 3].offset ==
              f::kConditions + 12);
static_assert(kComboFields[combo_row::kFirstAttribute].offset == f::kAmountKinds);
// The last element, 44, must be the amount of attribute 11; this catches a missing entry.
static_assert(kComboFields[combo_row::kCount - 1].offset == f::kAmounts + 22);

}  // namespace

// The array lives as long as the program, so a table that merely refers to it stays valid.
RecordFieldTable ComboFieldTable() {
  return kComboFields;
}

// Row 9 lies 9 * 0x278 = 0x1638 bytes into the table. The row is not checked here, and a negative
// one would wrap to an address before the table, so callers must keep it within 0 to 9.
uint32_t ComboRecordAddress(const GameAddressTable& table, int row) {
  return table.comboTable + static_cast<uint32_t>(row) * kComboRecordStride;
}

std::vector<std::string> ReadComboNames(const ProcessMemory& memory, const GameLink& game) {
  return ReadTableTexts(memory, game.gamePid, game.table.comboTable, kComboRecordCount,
                        kComboRecordStride, f::kName);
}
