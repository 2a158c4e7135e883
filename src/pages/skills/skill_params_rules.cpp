/*
 * Maps a skill record onto the page's controls and finds records in the game's memory. Small
 * constexpr builders turn an attribute, state, member or rule number into a RecordField with its
 * offset, width, choices and section, and kSkillFields lines these up in skill_row order. Offsets
 * count from the record's name, which is also the address SkillRecordAddress returns, so the two
 * must be used together. Static assertions tie the start of the main blocks to the expected
 * offsets, because the page reaches fields by row number.
 */
#include "pages/skills/skill_params_rules.h"

#include <array>

#include "link/game_address_table.h"
#include "link/game_watcher.h"
#include "link/process_memory.h"

namespace {

namespace rf = record_field;
using rf::Kind;
namespace f = skill_field;

// Two entries read "敌单": index 0 and index 3 are distinct values.
constexpr const char* kRanges[] = {"敌单", "我单", "我全", "敌单", "敌全", "敌行", "敌列"};
// The position of a text is the stored byte, 0 to 3, so the order must not change.
constexpr const char* kAmountKinds[] = {"数  值", "百分比", "？？？", "永  久"};
// Positions match the stored values: 0 none, 1 add, 2 remove.
constexpr const char* kStateActions[] = {"无", "加", "解"};
// Level 0 has its own entry here, so the selector index equals the stored level without any shift.
constexpr const char* kLevels[] = {"0级", "1级", "2级", "3级", "4级"};
// The special behaviour codes the game knows. What each code does in the game has not been
// established, so each is named by its code alone.
constexpr rf::DataEntry kSpecials[] = {
    {"通常模式", 0}, {"特殊1", 1},   {"特殊16", 16}, {"特殊17", 17}, {"特殊18", 18},
    {"特殊19", 19},  {"特殊25", 25}, {"特殊26", 26}, {"特殊27", 27}, {"特殊28", 28},
    {"特殊29", 29},  {"特殊30", 30}, {"特殊31", 31}};

// The kind selectors have an empty caption, so these names are what tells the twelve apart.
constexpr const char* kKindNames[] = {"精数值", "气数值", "神数值", "武数值", "防数值", "速数值",
                                      "运数值", "水数值", "火数值", "风数值", "雷数值", "土数值"};

// Attributes 0 to 2 go to the visible vitals section and 3 to 11 to the hidden one. A kind and its
// amount both ask here, which keeps each pair together.
constexpr uint8_t AttributeSection(int a) {
  return a < 3 ? kSkillVitalsSection : kSkillHiddenSection;
}
// Attribute a has one byte at 0x227 + a. For a = 5 that is 0x22C, shown in row 10 + 2 * 5 = 20.
constexpr RecordField Kind_(int a) {
  return {.caption = "",
          .offset = f::kAmountKinds + a,
          .kind = Kind::Index,
          .width = 1,
          .name = kKindNames[a],
          .section = AttributeSection(a),
          .entries = kAmountKinds};
}
// Amounts are two bytes wide, hence the doubled index: a = 5 lies at 0x234 + 10 = 0x23E. In the
// table each amount must directly follow its kind, as the rows are 10 + 2a and 11 + 2a.
constexpr RecordField Amount(int a) {
  return {.caption = kSkillAttributeNames[a],
          .offset = f::kAmounts + 2 * a,
          .kind = Kind::Number,
          .width = 2,
          .section = AttributeSection(a)};
}
// An action takes two bytes although its values are only 0 to 2. State 24, the last, lies at 0x24E
// + 48 = 0x27E.
constexpr RecordField State(int s) {
  return {.caption = kSkillStateNames[s],
          .offset = f::kStateActions + 2 * s,
          .kind = Kind::Index,
          .width = 2,
          .section = kSkillStatesSection,
          .entries = kStateActions,
          .entriesAfterCaption = true};
}
// One byte per member from 0x220. The fifth, m = 4, is at 0x224, right before the range byte. The
// captions are placeholders that the page replaces with member names.
constexpr RecordField Member(int m) {
  constexpr const char* kPlaceholders[] = {"成员1", "成员2", "成员3", "成员4", "成员5"};
  return {.caption = kPlaceholders[m],
          .offset = f::kUsableBy + m,
          .kind = Kind::Toggle,
          .width = 1,
          .sound = rf::Sound::On,  // this page plays the same sound either way
          .section = kSkillMainSection};
}
// Kind and width are left at the defaults of RecordField; the four cost fields are int32 in the
// record.
constexpr RecordField Cost(const char* caption, int32_t offset) {
  return {.caption = caption, .offset = offset, .section = kSkillCostsSection};
}
// A one-byte number. Without a name argument the field carries its caption alone.
constexpr RecordField ByteBox(const char* caption, int32_t offset, uint8_t section,
                              const char* name = nullptr) {
  return {.caption = caption,
          .offset = offset,
          .kind = Kind::Number,
          .width = 1,
          .name = name,
          .section = section};
}
// A one-byte level chosen from kLevels. Callers with an empty caption pass a name to identify the
// selector.
constexpr RecordField Level(const char* caption, int32_t offset, uint8_t section,
                            const char* name) {
  return {.caption = caption,
          .offset = offset,
          .kind = Kind::Index,
          .width = 1,
          .name = name,
          .section = section,
          .entries = kLevels};
}
// Shows a linked skill id as a row of the skill list. The last row searched is 188 - 1 = 187,
// which includes the "no skill" row after the 187 skills.
constexpr RecordField SkillChoice(const char* caption, int32_t offset, uint8_t section,
                                  const char* name = nullptr) {
  return {.caption = caption,
          .offset = offset,
          .kind = Kind::Data,
          .name = name,
          .section = section,
          .searchLast = kLinkedSkillEntries - 1};
}

// Rule r (0..2), left to right on screen: this skill at a level, plus the member's level, plus
// the partner skill at its level, gives the dual-element skill.
constexpr const char* kOwnLevelNames[] = {"双系1本技能等级", "双系2本技能等级", "双系3本技能等级"};
constexpr const char* kMemberLevelNames[] = {"人物等级＋1", "人物等级＋2", "人物等级＋3"};
constexpr const char* kPartnerNames[] = {"双系1技能", "双系2技能", "双系3技能"};
constexpr const char* kPartnerLevelNames[] = {"双系1技能等级", "双系2技能等级", "双系3技能等级"};
constexpr const char* kResultCaptions[] = {"＝双系技能1", "＝双系技能2", "＝双系技能3"};
// A macro because one rule adds five initialisers to the table, where a function call would give a
// single one. The order is that of the screen, not of the record. For r = 1 the offsets are 0x2D4,
// 0x2D7, 0x2C8, 0x2D1 and 0x2BC: levels step by one byte, skill ids by four.
#define DUAL_RULE(r)                                                                              \
  Level("", f::kDualOwnLevels + (r), kSkillDualSection, kOwnLevelNames[r]),                       \
      ByteBox("人物等级＋", f::kDualMemberLevels + (r), kSkillDualSection, kMemberLevelNames[r]), \
      SkillChoice("", f::kDualPartners + 4 * (r), kSkillDualSection, kPartnerNames[r]),           \
      Level("", f::kDualPartnerLevels + (r), kSkillDualSection, kPartnerLevelNames[r]),           \
      SkillChoice(kResultCaptions[r], f::kDualResults + 4 * (r), kSkillDualSection)

// An entry's position is its skill_row number, so inserting or moving one shifts every later row
// and needs the same change in skill_row. Too few entries would still compile, with default
// elements filling the end of the array.
constexpr std::array<RecordField, skill_row::kCount> kSkillFields = {{
    {.caption = "技能代码", .offset = f::kId, .readOnly = true, .section = kSkillMainSection},
    // The name is written with a zero after its terminator; the list row follows it.
    {.caption = "名称",
     .offset = f::kName,
     .kind = Kind::Text,
     .section = kSkillTextSection,
     .text = {.maxBytes = 10, .afterTerminator = 0}},
    {.caption = "说明",
     .offset = f::kDescription,
     .kind = Kind::Text,
     .multiLine = true,
     .section = kSkillTextSection,
     .text = {.maxBytes = 108, .afterTerminator = 0xA0}},
    Member(0),
    Member(1),
    Member(2),
    Member(3),
    Member(4),
    {.caption = "范围",
     .offset = f::kRange,
     .kind = Kind::Index,
     .width = 1,
     .section = kSkillMainSection,
     .entries = kRanges},
    {.caption = "特殊",
     .offset = f::kSpecial,
     .kind = Kind::Data,
     .width = 1,
     .section = kSkillMainSection,
     .dataEntries = kSpecials},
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
    State(0),
    State(1),
    State(2),
    State(3),
    State(4),
    State(5),
    State(6),
    State(7),
    State(8),
    State(9),
    State(10),
    State(11),
    State(12),
    State(13),
    State(14),
    State(15),
    State(16),
    State(17),
    State(18),
    State(19),
    State(20),
    State(21),
    State(22),
    State(23),
    State(24),
    Cost("耗精", f::kJingCost),
    Cost("耗气", f::kQiCost),
    Cost("耗神", f::kShenCost),
    Cost("耗钱蛊", f::kMoneyCost),
    ByteBox("2级次数", f::kUsesForLevel2, kSkillTrainingSection),
    ByteBox("3级次数", f::kUsesForLevel2 + 1, kSkillTrainingSection),
    ByteBox("4级次数", f::kUsesForLevel2 + 2, kSkillTrainingSection),
    ByteBox("学会下一技能人物等级", f::kNextMemberLevel, kSkillTrainingSection),
    Level("学会下一技能时此技能要的等级", f::kNextOwnLevel, kSkillTrainingSection, nullptr),
    SkillChoice("下一技能代码", f::kNextSkill, kSkillTrainingSection),
    DUAL_RULE(0),
    DUAL_RULE(1),
    DUAL_RULE(2),
}};
#undef DUAL_RULE

// These checks stop the build when a block of the table no longer starts at the row skill_row
// gives it. They test selected rows, so a swap inside a block can pass unnoticed.
static_assert(kSkillFields[skill_row::kRange].offset == f::kRange);
static_assert(kSkillFields[skill_row::kFirstAttribute].offset == f::kAmountKinds);
static_assert(kSkillFields[skill_row::kFirstAttribute + 1].offset == f::kAmounts);
static_assert(kSkillFields[skill_row::kFirstState].offset == f::kStateActions);
static_assert(kSkillFields[skill_row::kJingCost].offset == f::kJingCost);
static_assert(kSkillFields[skill_row::kMoneyCost].offset == f::kMoneyCost);
static_assert(kSkillFields[skill_row::kNextSkill].offset == f::kNextSkill);
static_assert(kSkillFields[skill_row::kFirstDual].offset == f::kDualOwnLevels);
// The last row must be the third dual result, at 0x2B8 + 8 = 0x2C0. This also catches a table that
// is an entry short.
static_assert(kSkillFields[skill_row::kCount - 1].offset == f::kDualResults + 8);

}  // namespace

// The array has static storage, so the table may be used for the whole run of the program.
RecordFieldTable SkillFieldTable() {
  return kSkillFields;
}

// Row 2 gives the table start plus 0x5F0. The result points at the name, so the id is reached with
// a negative offset. The row is not checked here; callers keep it within the table.
uint32_t SkillRecordAddress(const GameAddressTable& table, int row) {
  return table.skillTable + static_cast<uint32_t>(row) * kSkillRecordStride;
}

// Uses the same start, stride and name offset as SkillRecordAddress, so result k belongs to list
// row k.
std::vector<std::string> ReadSkillNames(const ProcessMemory& memory, const GameLink& game) {
  return ReadTableTexts(memory, game.gamePid, game.table.skillTable, kSkillRecordCount,
                        kSkillRecordStride, f::kName);
}
