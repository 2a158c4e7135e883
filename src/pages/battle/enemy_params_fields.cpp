/*
 * Describes the enemy record as data: one table row per control, giving its place in the record,
 * its kind and its section. The small helpers build rows that differ only in index, caption or
 * offset, and the tables at the end string them together in the order that enemy_rows numbers
 * them. The groups that show the record build their controls from these tables and use the same
 * rows to load and write it.
 */
#include "pages/battle/enemy_params_fields.h"

#include <array>

#include "pages/battle/enemy_params_rules.h"

namespace {

using record_field::Kind;
using record_field::Sound;
using record_field::TextRule;
namespace f = enemy_field;
namespace rows = enemy_rows;

constexpr const char* kRaces[] = {"人", "妖", "仙", "神", "鬼", "魔"};
// The order must match kBuffValues, because BuffStored uses the entry number as its index: entry
// 1, "升", stores kBuffValues[1].
constexpr const char* kBuffStates[] = {"无", "升", "降"};
constexpr const char* kStatuses[] = {"定", "封", "禁", "眠", "乱", "狂",
                                     "镜", "壁", "界", "隐", "无"};
constexpr const char* kMagicLevels[] = {"1级", "2级", "3级", "4级"};

// An entry of -1, a selector with nothing chosen, or one past the table stores 0 instead of
// indexing out of bounds.
int32_t BuffStored(int entry) {
  return entry >= 0 && entry < static_cast<int>(kBuffValues.size())
             ? kBuffValues[static_cast<size_t>(entry)]
             : 0;
}
// The field is two bytes wide, so only the low 16 bits count, read as signed: 65535 and -1 give
// the same entry. The record argument is there for the codec's signature and is not used.
int BuffEntry(int32_t stored, const RecordBytes&) {
  return BuffEntryOf(static_cast<int16_t>(stored));
}

// Attributes are four bytes apart, and j is also the distance from kFirstAttribute: "土", j = 12,
// lies 48 bytes in and is row 16.
constexpr RecordField Attribute(int j, const char* caption) {
  return {.caption = caption,
          .offset = static_cast<int32_t>(f::kAttributes) + 4 * j,
          .section = rows::kMainSection};
}

// Buffs are two bytes apart and do not follow the attribute order: "运" comes before "速" here, at
// +4 and +6, while the attributes have "速" first. The codec translates between the entry and the
// stored value, as the two need not be equal.
RecordField Buff(int j, const char* caption, const char* name) {
  return {.caption = caption,
          .offset = static_cast<int32_t>(f::kBuffs) + 2 * j,
          .kind = Kind::Index,
          .width = 2,
          .name = name,
          .section = rows::kMainSection,
          .codec = {BuffStored, BuffEntry},
          .entries = kBuffStates,
          .entriesAfterCaption = true};
}

// A skill or item selector filled from a catalog; its choice writes silently.
constexpr RecordField Picked(const char* caption, const char* name, uint32_t offset,
                             uint8_t section, int searchLast = -1) {
  // No entries are set here; EnemyEditGroup must give each of these rows a catalog model after
  // building the controls.
  return {.caption = caption,
          .offset = static_cast<int32_t>(offset),
          .kind = Kind::Data,
          .name = name,
          .sound = Sound::None,
          .section = section,
          .searchLast = searchLast};
}

// The caption is empty because the selector before it carries the text for the whole line, as
// "掉落物品    数量" does; the name still identifies the box. The width is passed in since it varies:
// the stolen count takes two bytes, the dropped count four.
constexpr RecordField Count(const char* name, uint32_t offset, uint8_t width, uint8_t section) {
  return {.caption = "",
          .offset = static_cast<int32_t>(offset),
          .width = width,
          .name = name,
          .section = section};
}

// Levels are single bytes side by side, while the spells they belong to are four bytes apart. For
// j = 2 the level is at kMagicLevels + 2, its spell at kMagic + 8, and they are rows 30 and 29.
RecordField MagicLevel(int j, const char* name) {
  return {.caption = "",
          .offset = static_cast<int32_t>(f::kMagicLevels) + j,
          .kind = Kind::Index,
          .width = 1,
          .name = name,
          .sound = Sound::None,
          .section = rows::kMagicSection,
          .entries = kMagicLevels};
}

// Rows are found by position through the enemy_rows constants, so inserting or moving one means
// renumbering those constants. The array size catches a surplus row at compile time, but a missing
// one would leave an empty row at the end. "代码" has a negative offset, so the span of this table
// starts before the record's address.
const std::array<RecordField, rows::kCount> kFields = {{
    {.caption = "人物模型",
     .offset = static_cast<int32_t>(f::kModel),
     .kind = Kind::Data,
     .skipLoad = true,
     .section = rows::kMainSection},
    {.caption = "代码",
     .offset = -static_cast<int32_t>(f::kCodeBefore),
     .readOnly = true,
     .section = rows::kMainSection},
    {.caption = "种族",
     .offset = static_cast<int32_t>(f::kRace),
     .kind = Kind::Index,
     .width = 2,
     .section = rows::kMainSection,
     .bias = 1,
     .entries = kRaces},
    {.caption = "",
     .offset = static_cast<int32_t>(f::kDescription),
     .kind = Kind::Text,
     .name = "敌人描述",
     .multiLine = true,
     .section = rows::kDescriptionSection,
     .text = TextRule{.maxBytes = static_cast<int>(kEnemyDescriptionMaxBytes),
                      .trim = false,
                      .afterTerminator = kAfterTerminatorMark,
                      .clearBytes = static_cast<int>(kEnemyDescriptionClearBytes)}},
    Attribute(0, "等级"),
    Attribute(1, "精"),
    Attribute(2, "气"),
    Attribute(3, "神"),
    Attribute(4, "武"),
    Attribute(5, "防"),
    Attribute(6, "速"),
    Attribute(7, "运"),
    Attribute(8, "水"),
    Attribute(9, "火"),
    Attribute(10, "雷"),
    Attribute(11, "风"),
    Attribute(12, "土"),
    // The buff selectors carry the same labels as four of the attribute boxes; their names
    // tell them apart.
    Buff(0, "武", "武升降"),
    Buff(1, "防", "防升降"),
    Buff(2, "运", "运升降"),
    Buff(3, "速", "速升降"),
    {.caption = "状态",
     .offset = static_cast<int32_t>(f::kStatuses),
     .kind = Kind::Flags,
     .width = 1,
     .section = rows::kMainSection,
     .entries = kStatuses,
     .count = f::kStatusCount},
    // Ticked only when the byte is exactly 1; a click writes 1 when it was 0, else 0.
    {.caption = "避毒",
     .offset = static_cast<int32_t>(f::kPoisonImmunity),
     .kind = Kind::Toggle,
     .width = 1,
     .section = rows::kMainSection,
     .setOnlyWhenOne = true},
    {.caption = "经",
     .offset = static_cast<int32_t>(f::kExperience),
     .section = rows::kMainSection},
    {.caption = "攻击方式",
     .offset = static_cast<int32_t>(f::kAttackMode),
     .kind = Kind::Index,
     .section = rows::kMainSection,
     .bias = kFirstAttackMode},
    Picked("仙术一   等级", "仙术一", f::kMagic + 0, rows::kMagicSection),
    MagicLevel(0, "仙术一等级"),
    Picked("仙术二   等级", "仙术二", f::kMagic + 4, rows::kMagicSection),
    MagicLevel(1, "仙术二等级"),
    Picked("仙术三   等级", "仙术三", f::kMagic + 8, rows::kMagicSection),
    MagicLevel(2, "仙术三等级"),
    Picked("仙术四   等级", "仙术四", f::kMagic + 12, rows::kMagicSection),
    MagicLevel(3, "仙术四等级"),
    {.caption = "加气", .offset = static_cast<int32_t>(f::kQiGain), .section = rows::kMainSection},
    Picked("掉落物品    数量", "掉落物品", f::kDropItem, rows::kDropSection),
    Count("掉落数量", f::kDropCount, 4, rows::kDropSection),
    Picked("尸块名称   使用法术   概率", "尸块名称", f::kCorpseItem, rows::kCorpseSection),
    // Only the first 159 skill rows are searched for the spell a record names.
    Picked("", "使用法术", f::kCorpseSpell, rows::kCorpseSection, kCorpseSpellLastEntry),
    Count("概率", f::kCorpseChance, 4, rows::kCorpseSection),
    Picked("偷窃物品    数量", "偷窃物品", f::kStolenItem, rows::kStolenSection),
    Count("偷窃数量", f::kStolenCount, 2, rows::kStolenSection),
    {.caption = "金钱",
     .offset = static_cast<int32_t>(f::kMoney),
     .width = 2,
     .section = rows::kMainSection},
}};

// Kept apart because the list group owns this box. That group loads it from the block it reads for
// EnemyFields, whose span is worked out without this row.
const RecordField kName[] = {
    {.caption = "",
     .offset = static_cast<int32_t>(f::kName),
     .kind = Kind::Text,
     .name = "名称",
     .text = TextRule{.maxBytes = static_cast<int>(kEnemyNameMaxBytes),
                      .trim = false,
                      .afterTerminator = kAfterTerminatorMark,
                      .clearBytes = static_cast<int>(kEnemyNameClearBytes)}},
};

}  // namespace

RecordFieldTable EnemyFields() {
  return kFields;
}

RecordFieldTable EnemyNameField() {
  return kName;
}
