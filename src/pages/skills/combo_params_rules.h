#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "shell/record_fields.h"

struct GameAddressTable;
struct GameLink;
class ProcessMemory;

// The game's combo techniques: 10 records of 0x278 bytes.
inline constexpr int kComboRecordCount = 10;
inline constexpr uint32_t kComboRecordStride = 0x278;
// Four participant rows per combo.
inline constexpr int kComboRows = 4;

namespace combo_field {
inline constexpr int32_t kName = 0x000;          // text; edits write at most 20 bytes
inline constexpr int32_t kCode = 0x020;          // int32, shown only
inline constexpr int32_t kParticipants = 0x024;  // four int32 role ids
inline constexpr int32_t kPositions = 0x034;     // four bytes, five-element positions
inline constexpr int32_t kTrigger = 0x038;       // int32 skill id of the triggering move
inline constexpr int32_t kWeapons = 0x03C;       // four bytes, weapon kinds
inline constexpr int32_t kConditions = 0x040;    // four int32, -1 = none
inline constexpr int32_t kDescription = 0x050;   // text; edits write at most 100 bytes
inline constexpr int32_t kRange = 0x250;         // byte
inline constexpr int32_t kAmountKinds = 0x251;   // twelve bytes
inline constexpr int32_t kAmounts = 0x25E;       // twelve int16
}  // namespace combo_field

// The game's role ids of the five members as combos name their participants, member order.
inline constexpr int32_t kComboMemberRoleIds[5] = {101, 104, 106, 107, 102};
// The condition selector's last entry, "无", stands for the stored -1.
inline constexpr int kNoConditionEntry = 28;

enum ComboSection : uint8_t {
  kComboTextSection,    // name, code, description
  kComboRowsSection,    // the four participant rows
  kComboMainSection,    // triggering move and range
  kComboVitalsSection,  // 精 气 神
  kComboHiddenSection,  // "删除效果", not shown
  kComboSectionCount,
};

namespace combo_row {
inline constexpr int kName = 0;
inline constexpr int kCode = 1;
inline constexpr int kDescription = 2;
inline constexpr int kFirstParticipantRow = 3;  // row r: participant, position, weapon,
inline constexpr int kPerParticipantRow = 4;    // condition at 3 + 4r .. 6 + 4r
inline constexpr int kTrigger = 19;
inline constexpr int kRange = 20;
inline constexpr int kFirstAttribute = 21;  // attribute a: kind 21 + 2a, amount 22 + 2a
inline constexpr int kCount = 45;
}  // namespace combo_row

RecordFieldTable ComboFieldTable();
uint32_t ComboRecordAddress(const GameAddressTable& table, int row);
// The ten combo names, read in one block.
std::vector<std::string> ReadComboNames(const ProcessMemory& memory, const GameLink& game);
// The ten names the list starts with: the combo rows of the skill catalog without remarks.
inline constexpr int kFirstComboSkillRow = 212;
