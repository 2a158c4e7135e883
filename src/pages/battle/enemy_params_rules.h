#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct GameLink;
class ProcessMemory;

// The game's table of enemy kinds: 162 records of 0x354 bytes. Records 0..4 describe the five
// party members in member order; the others are enemy kinds in the order of the enemy model
// catalog. The enemy list starts with the catalog's 167 rows, so its rows 162..166 have no
// record.
inline constexpr int kEnemyRecordCount = 162;
inline constexpr uint32_t kEnemyRecordStride = 0x354;
inline constexpr int kMemberEnemyRows = 5;

// Fields of one enemy record, as offsets from the record's address E. Integers are signed and
// little-endian; texts are GBK ended by a zero byte.
namespace enemy_field {
inline constexpr uint32_t kCodeBefore = 4;  // int32 at E - 4, the kind's code
inline constexpr uint32_t kRace = 0x000;    // int16, 1..6: 人 妖 仙 神 鬼 魔
inline constexpr uint32_t kDescription = 0x002;
inline constexpr uint32_t kModel = 0x202;  // int32 model id
inline constexpr uint32_t kName = 0x254;   // 32 bytes up to the attributes
inline constexpr uint32_t kAttributes =
    0x274;  // 13 int32: 等级 精 气 神 武 防 速 运 水 火 雷 风 土
inline constexpr int kAttributeCount = 13;
inline constexpr uint32_t kBuffs = 0x2AD;  // 4 int16: 武 防 运 速; 0 none, 1 raised, 256 lowered
inline constexpr int kBuffCount = 4;
inline constexpr uint32_t kStatuses = 0x2B5;  // 10 bytes: 定 封 禁 眠 乱 狂 镜 壁 界 隐; 1 = on
inline constexpr int kStatusCount = 10;
inline constexpr uint32_t kPoisonImmunity = 0x2C1;  // byte, 1 = immune
inline constexpr uint32_t kExperience = 0x2E0;      // int32
inline constexpr uint32_t kAttackMode = 0x2E8;      // int32, 900..928
inline constexpr uint32_t kMagic = 0x2F4;           // 4 int32 skill ids
inline constexpr uint32_t kMagicLevels = 0x304;     // 4 bytes, 0..3
inline constexpr int kMagicCount = 4;
inline constexpr uint32_t kQiGain = 0x308;        // int32, "加气"
inline constexpr uint32_t kDropItem = 0x334;      // int32 item id
inline constexpr uint32_t kDropCount = 0x338;     // int32
inline constexpr uint32_t kCorpseItem = 0x33C;    // int32 item id
inline constexpr uint32_t kCorpseSpell = 0x340;   // int32 skill id that yields the corpse
inline constexpr uint32_t kCorpseChance = 0x344;  // int32
inline constexpr uint32_t kStolenItem = 0x348;    // int32 item id
inline constexpr uint32_t kStolenCount = 0x34C;   // int16
inline constexpr uint32_t kMoney = 0x34E;         // int16
}  // namespace enemy_field

// How the page writes the two texts: it clears a stretch, writes the text cut to a byte limit
// on a character boundary with its terminator, and marks the byte after the terminator with
// 0xA0, as the game's own texts carry it.
inline constexpr size_t kEnemyNameClearBytes = 24;
inline constexpr size_t kEnemyNameMaxBytes = 28;
inline constexpr size_t kEnemyDescriptionClearBytes = 456;
inline constexpr size_t kEnemyDescriptionMaxBytes = 450;
inline constexpr uint8_t kAfterTerminatorMark = 0xA0;

// The spell that yields the corpse is looked up among the first 159 skill rows only.
inline constexpr int kCorpseSpellLastEntry = 158;
// The buff selectors' values, entry by entry: none, raised, lowered.
inline constexpr std::array<int32_t, 3> kBuffValues = {0, 1, 256};
// "攻击方式" entry n stands for 900 + n.
inline constexpr int32_t kFirstAttackMode = 900;

// Record `row`'s address E, or nothing for a row without a record.
std::optional<uint32_t> EnemyRecordAddress(const GameLink& game, int row);
// The table row whose record starts at `record`, or -1.
int EnemyRowOf(const GameLink& game, uint32_t record);

// The 162 names stored in the game, GBK, each up to its terminator, read in one block. Without
// the game every name is empty.
std::vector<std::string> ReadEnemyNames(const ProcessMemory& memory, const GameLink& game);

// The entry a buff selector shows for a stored value: the value itself up to 250, else the
// value - 254 (so 256, lowered, is entry 2). An entry outside 0..2 shows no entry.
int BuffEntryOf(int16_t value);

// The search button: the first row after `selectedRow` (-1 = none selected) whose GBK text holds
// `search` byte for byte at any byte offset; row 0 when no later row does (-1 when there are no
// rows at all). The rows before the
// selection are not searched.
int FindNextEnemy(const std::vector<std::string>& gbkRows, std::string_view search,
                  int selectedRow);
