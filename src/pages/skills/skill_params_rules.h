#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "shell/record_fields.h"

struct GameAddressTable;
struct GameLink;
class ProcessMemory;

// The game's skill table: 187 records of 0x2F8 bytes, in the skill list's order. The program
// addresses a record by its name field; the skill id lies 0x1C bytes before it.
inline constexpr int kSkillRecordCount = 187;
inline constexpr uint32_t kSkillRecordStride = 0x2F8;

namespace skill_field {
inline constexpr int32_t kId = -0x1C;                 // int32, shown only
inline constexpr int32_t kName = 0x000;               // text; edits write at most 10 bytes
inline constexpr int32_t kDescription = 0x020;        // text; edits write at most 108 bytes
inline constexpr int32_t kUsableBy = 0x220;           // five bytes, members 1..5
inline constexpr int32_t kRange = 0x225;              // byte, the range selector's index
inline constexpr int32_t kSpecial = 0x226;            // byte, special behaviour code
inline constexpr int32_t kAmountKinds = 0x227;        // twelve bytes, 0..3
inline constexpr int32_t kAmounts = 0x234;            // twelve int16
inline constexpr int32_t kStateActions = 0x24E;       // 25 int16: 0 none, 1 add, 2 remove
inline constexpr int32_t kJingCost = 0x290;           // int32
inline constexpr int32_t kQiCost = 0x294;             // int32
inline constexpr int32_t kShenCost = 0x298;           // int32
inline constexpr int32_t kMoneyCost = 0x2A4;          // int32, money consumables
inline constexpr int32_t kUsesForLevel2 = 0x2AA;      // bytes: uses for levels 2, 3, 4
inline constexpr int32_t kNextMemberLevel = 0x2AD;    // byte: member level to learn the next skill
inline constexpr int32_t kNextOwnLevel = 0x2AE;       // byte: this skill's level for that, 0..4
inline constexpr int32_t kNextSkill = 0x2B0;          // int32 skill id
inline constexpr int32_t kDualResults = 0x2B8;        // three int32 skill ids
inline constexpr int32_t kDualPartners = 0x2C4;       // three int32 skill ids
inline constexpr int32_t kDualPartnerLevels = 0x2D0;  // three bytes, 0..4
inline constexpr int32_t kDualOwnLevels = 0x2D3;      // three bytes, 0..4
inline constexpr int32_t kDualMemberLevels = 0x2D6;   // three bytes
}  // namespace skill_field

// The skill and combo records list their attributes in this order (luck after speed).
inline constexpr int kRecordAttributeCount = 12;
inline constexpr const char* kSkillAttributeNames[kRecordAttributeCount] = {
    "精", "气", "神", "武", "防", "速", "运", "水", "火", "风", "雷", "土"};
// The 25 additional states of a skill, in record order.
inline constexpr int kSkillStateCount = 25;
inline constexpr const char* kSkillStateNames[kSkillStateCount] = {
    "风毒", "雷毒", "水毒", "火毒", "土毒", "武升", "武降", "防升", "防降",
    "运升", "运降", "速升", "速降", "定",   "封",   "禁",   "眠",   "乱",
    "狂",   "镜",   "壁",   "界",   "隐",   "濒死", "死亡"};
// The selectors of a skill that names another skill search this many entries of the skill
// list (rows 0..187: the 187 skills and "no skill").
inline constexpr int kLinkedSkillEntries = 188;

enum SkillSection : uint8_t {
  kSkillTextSection,      // name and description, in the reading group
  kSkillMainSection,      // members, range, special
  kSkillVitalsSection,    // 精 气 神 kinds and amounts
  kSkillHiddenSection,    // "删除效果": the nine other attributes, not shown
  kSkillStatesSection,    // "附加状态"
  kSkillCostsSection,     // the four costs
  kSkillTrainingSection,  // "技能修炼": use counts, next skill
  kSkillDualSection,      // the three dual rules
  kSkillSectionCount,
};

namespace skill_row {
inline constexpr int kId = 0;
inline constexpr int kName = 1;
inline constexpr int kDescription = 2;
inline constexpr int kFirstMember = 3;  // five check boxes
inline constexpr int kRange = 8;
inline constexpr int kSpecial = 9;
inline constexpr int kFirstAttribute = 10;  // attribute a: kind 10 + 2a, amount 11 + 2a
inline constexpr int kFirstState = 34;      // 25 state selectors
inline constexpr int kJingCost = 59;
inline constexpr int kQiCost = 60;
inline constexpr int kShenCost = 61;
inline constexpr int kMoneyCost = 62;
inline constexpr int kUsesForLevel2 = 63;  // 63, 64, 65
inline constexpr int kNextMemberLevel = 66;
inline constexpr int kNextOwnLevel = 67;
inline constexpr int kNextSkill = 68;
inline constexpr int kFirstDual = 69;  // rule r: own level, member level, partner, partner level,
                                       // result at 69 + 5r .. 73 + 5r
inline constexpr int kDualRowCount = 5;
inline constexpr int kCount = 84;
}  // namespace skill_row

RecordFieldTable SkillFieldTable();

// The name address of record k.
uint32_t SkillRecordAddress(const GameAddressTable& table, int row);

// The names of all 187 skills, read in one block; an unreadable table gives empty names.
std::vector<std::string> ReadSkillNames(const ProcessMemory& memory, const GameLink& game);
