#pragma once

#include "shell/record_fields.h"

// The enemy record as the page edits it: one table row per control, in the order a load shows
// them. The name box sits in the list group and has a table of its own; every other field is
// a row of the editing group's table. Selectors whose entries come from a catalog get them
// from the group (the rows named below).
namespace enemy_rows {
// Sections of the editing group the rows are placed in.
inline constexpr uint8_t kMainSection = 0;
inline constexpr uint8_t kMagicSection = 1;
// The dropped, corpse and stolen items each take a line of their own.
inline constexpr uint8_t kDropSection = 2;
inline constexpr uint8_t kCorpseSection = 3;
inline constexpr uint8_t kStolenSection = 4;
inline constexpr uint8_t kDescriptionSection = 5;
inline constexpr int kSectionCount = 6;

// Rows of EnemyFields().
inline constexpr int kModel = 0;  // shown by the page: the model row of the list's row
inline constexpr int kCode = 1;
inline constexpr int kRace = 2;
inline constexpr int kDescription = 3;
inline constexpr int kFirstAttribute = 4;  // 13 rows: 等级 精 气 神 武 防 速 运 水 火 雷 风 土
inline constexpr int kFirstBuff = 17;  // 4 rows: 武 防 运 速
inline constexpr int kStatus = 21;
inline constexpr int kPoisonImmunity = 22;
inline constexpr int kExperience = 23;
inline constexpr int kAttackMode = 24;
inline constexpr int kFirstMagic = 25;  // 4 pairs: magic j at 25 + 2j, its level at 26 + 2j
inline constexpr int kQiGain = 33;
inline constexpr int kDropItem = 34;
inline constexpr int kDropCount = 35;
inline constexpr int kCorpseItem = 36;
inline constexpr int kCorpseSpell = 37;
inline constexpr int kCorpseChance = 38;
inline constexpr int kStolenItem = 39;
inline constexpr int kStolenCount = 40;
inline constexpr int kMoney = 41;
inline constexpr int kCount = 42;

constexpr int Magic(int j) {
  return kFirstMagic + 2 * j;
}
constexpr int MagicLevel(int j) {
  return kFirstMagic + 2 * j + 1;
}
}  // namespace enemy_rows

// Every field of the editing group, offsets from the record's address E.
RecordFieldTable EnemyFields();
// The name box of the list group: cut to 28 bytes, terminator, 0xA0 after it; the first 24
// bytes cleared before.
RecordFieldTable EnemyNameField();
