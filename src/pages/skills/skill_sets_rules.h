#pragma once

#include <array>
#include <cstdint>

struct GameLink;
class ProcessMemory;

// A member's skills live in the skill block of the member's record: the special skills, five
// element sets and the dual-element set, each a run of skill ids with a flag, a use count and a
// level byte per slot. What the member knows of synthesis lives in two tables of its own. The
// skills group shows one of these eight views at a time in its eight rows.
inline constexpr int kSkillRowCount = 8;
inline constexpr int kSkillViewCount = 8;
inline constexpr int kSpecialSkillView = 0;
inline constexpr int kSynthesisView = 7;

// The skill block's place in a MemberRecord and its length (it ends after the last level byte).
inline constexpr uint32_t kSkillBlockInMemberRecord = 0x190;
inline constexpr uint32_t kSkillBlockSize = 0x170;

// Skill catalog rows: the selectors show rows 0..187; the special skills are found among the
// first 159 only, the others among all 188 (row 187 is "none", id 0).
inline constexpr int kLastSpecialSkillRow = 158;
inline constexpr int kLastSkillRow = 187;
// A skill the game must never have switched on: ticking a row that shows it does nothing.
inline constexpr int kForbiddenSkillRow = 134;

// Synthesis: product p of member m is known when the flag byte at flags + m * 8 + p is set; its
// chance is the float at chances + p * 0x14 + m * 4 (a table of 8 products by 5 members).
inline constexpr uint32_t kSynthesisFlagsPerMember = 8;
inline constexpr uint32_t kSynthesisChanceRowStride = 0x14;
inline constexpr uint32_t kSynthesisChanceColumnStride = 4;
inline constexpr uint32_t kSynthesisChanceTableSize = 8 * kSynthesisChanceRowStride;
inline constexpr int32_t kMaxChancePercent = 100;
inline constexpr int32_t kMaxUseCount = 255;

// One view's place in the skill block and how the group shows it.
struct SkillViewLayout {
  const char* button;         // the view button, e.g. "水系"
  const char* label;          // the one character naming the view, e.g. "水"
  const char* captionPrefix;  // row captions: prefix + row number + "技能"
  uint32_t ids;               // int32 per slot
  uint32_t flags;             // byte per slot
  uint32_t counts;            // byte per slot (the element views only)
  uint32_t levels;            // byte per slot, 0..3 (the element views only)
  int slotCount;
  int lastRowSearched;
  bool hasCountsAndLevels;
};
// Views 0..6; the synthesis view (7) is laid out apart.
const SkillViewLayout& SkillViewLayoutOf(int view);
const char* SkillViewButton(int view);  // every view, "合成" included
bool IsSkillView(int view);             // 0..7

// Where the row handlers write until the next view is loaded: for the synthesis view the flags
// are the member's synthesis flags and the counts its chance column (stride 0x14 per row).
struct SkillViewAddresses {
  uint32_t ids = 0;
  uint32_t flags = 0;
  uint32_t counts = 0;
  uint32_t levels = 0;
};

// One loaded view: where it lives and what the game holds there. A value that could not be read
// keeps its fallback: id -1 (matches no catalog row), flag, count and level 0, chance -1.0.
struct SkillViewReading {
  int view = 0;
  SkillViewAddresses addresses;
  int slotCount = 0;
  std::array<int32_t, kSkillRowCount> ids{};
  std::array<bool, kSkillRowCount> flags{};
  std::array<uint8_t, kSkillRowCount> counts{};
  std::array<uint8_t, kSkillRowCount> levels{};
  // The synthesis view's number boxes: floor(chance * 100).
  std::array<int32_t, kSkillRowCount> chancePercents{};
};

uint32_t SkillBlockAddress(const GameLink& game, int memberSlot);

// Reads view `view` (0..7) of member slot `memberSlot` with one block read per table.
SkillViewReading ReadSkillView(const ProcessMemory& memory, const GameLink& game, int view,
                               int memberSlot);

// The synthesis chance as its box shows it: the percent, rounded down, with an allowance for the
// float's precision so that a chance written as n / 100 shows n again instead of n - 1.
int32_t ChancePercent(float chance);

// Flag box of row `row` (0-based) clicked: the game's byte is inverted whatever the box showed,
// except that a forbidden skill is never switched on. Returns whether the box is ticked now.
bool ToggleSkillFlag(const ProcessMemory& memory, int32_t pid, const SkillViewAddresses& at,
                     int row, int shownSkillRow);

// Skill selector of row `row` chosen: writes the id; "none" (id 0) also clears the slot's flag.
// Returns true when the flag was cleared (the box is then unticked).
bool ChooseSkill(const ProcessMemory& memory, int32_t pid, const SkillViewAddresses& at, int row,
                 int32_t skillId);

// Level selector of row `row` chosen: the single level byte, 0..3 for "第1级".."第4级".
void ChooseSkillLevel(const ProcessMemory& memory, int32_t pid, const SkillViewAddresses& at,
                      int row, int level);

// The user's number in a row's box, held to the view's range: 0..255 (use count) or 0..100
// (synthesis chance in percent). `clamped` says that the box must show `value` instead.
struct RowNumber {
  int32_t value = 0;
  bool clamped = false;
};
RowNumber ClampRowNumber(int view, int32_t typed);

// Writes a row's number: the count byte, or for the synthesis view the chance value / 100.
void WriteRowNumber(const ProcessMemory& memory, int32_t pid, int view,
                    const SkillViewAddresses& at, int row, int32_t value);
