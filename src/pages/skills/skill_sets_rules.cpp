/*
 * Translates the eight skill views into addresses in the game's memory, reads a view's values and
 * writes single row edits back. ReadSkillView returns the values together with the addresses they
 * came from; the toggle, choose and write functions take those addresses, so an edit lands in the
 * member and view that were loaded. No state is kept between calls, and the writers do not check
 * the row.
 */
#include "pages/skills/skill_sets_rules.h"

#include <cmath>
#include <cstring>
#include <limits>

#include "link/game_watcher.h"
#include "link/process_memory.h"

namespace {

// clang-format off
constexpr SkillViewLayout kViews[kSynthesisView] = {
    {"绝技", "绝", "绝技第", 0x00, 0x18, 0x000, 0x000, 6, kLastSpecialSkillRow, false},
    {"水系", "水", "水系第", 0x20, 0xE0, 0x110, 0x140, 8, kLastSkillRow, true},
    {"火系", "火", "火系第", 0x40, 0xE8, 0x118, 0x148, 8, kLastSkillRow, true},
    {"雷系", "雷", "雷系第", 0x60, 0xF0, 0x120, 0x150, 8, kLastSkillRow, true},
    {"风系", "风", "风系第", 0x80, 0xF8, 0x128, 0x158, 8, kLastSkillRow, true},
    {"土系", "土", "土系第", 0xA0, 0x100, 0x130, 0x160, 8, kLastSkillRow, true},
    {"双系", "双", "双系第", 0xC0, 0x108, 0x138, 0x168, 8, kLastSkillRow, true},
};
// clang-format on
constexpr const char* kSynthesisButton = "合成";

// Copied with memcpy because an offset into a byte buffer need not be aligned for an int32.
int32_t Int32At(const unsigned char* bytes) {
  int32_t value;
  std::memcpy(&value, bytes, sizeof value);
  return value;
}

float FloatAt(const unsigned char* bytes) {
  float value;
  std::memcpy(&value, bytes, sizeof value);
  return value;
}

// `width` is the distance in bytes from one row to the next: 1 for the byte runs, 4 for ids, 0x14
// for the chance column. Row 2 of the ids therefore lies at base + 8.
uint32_t Slot(uint32_t base, int row, uint32_t width = 1) {
  return base + static_cast<uint32_t>(row) * width;
}

// The two tables are read independently, so a failed read of one still leaves the other's values
// usable. The id and level addresses stay 0, as this view fills neither.
SkillViewReading ReadSynthesisView(const ProcessMemory& memory, const GameLink& game,
                                   int memberSlot) {
  SkillViewReading reading;
  reading.view = kSynthesisView;
  reading.slotCount = kSkillRowCount;
  const auto member = static_cast<uint32_t>(memberSlot);
  reading.addresses.flags = game.table.synthesisFlags + member * kSynthesisFlagsPerMember;
  reading.addresses.counts = game.table.synthesisChances + member * kSynthesisChanceColumnStride;
  reading.ids.fill(-1);
  // The fallback goes through the same conversion as a real chance: -1.0 becomes -100 percent.
  reading.chancePercents.fill(ChancePercent(-1.0f));

  unsigned char flags[kSkillRowCount];
  if (memory.ReadBlock(game.gamePid, reading.addresses.flags, flags, sizeof flags)) {
    for (int p = 0; p < kSkillRowCount; ++p) reading.flags[p] = flags[p] != 0;
  }
  // The whole chance table in one read; the member's column is picked out of it.
  unsigned char table[kSynthesisChanceTableSize];
  if (memory.ReadBlock(game.gamePid, game.table.synthesisChances, table, sizeof table)) {
    for (int p = 0; p < kSkillRowCount; ++p) {
      // Product 2 of member 3 sits at 2 * 0x14 + 3 * 4 = 52.
      const uint32_t at = static_cast<uint32_t>(p) * kSynthesisChanceRowStride +
                          member * kSynthesisChanceColumnStride;
      // Keeps the four-byte copy inside the buffer: product 7 of member 4 starts at 156 and ends
      // exactly at 160, the table's size.
      if (at + 4 <= sizeof table) reading.chancePercents[p] = ChancePercent(FloatAt(table + at));
    }
  }
  return reading;
}

}  // namespace

// Any view outside 0..6 gets the layout of view 0, so the index stays within the table.
const SkillViewLayout& SkillViewLayoutOf(int view) {
  return kViews[view >= 0 && view < kSynthesisView ? view : 0];
}

// The synthesis view is tested first because SkillViewLayoutOf would answer it with view 0's
// button.
const char* SkillViewButton(int view) {
  return view == kSynthesisView ? kSynthesisButton : SkillViewLayoutOf(view).button;
}

bool IsSkillView(int view) {
  return view >= 0 && view < kSkillViewCount;
}

uint32_t SkillBlockAddress(const GameLink& game, int memberSlot) {
  return game.table.memberSkillBlock + static_cast<uint32_t>(memberSlot) * kMemberRecordStride;
}

SkillViewReading ReadSkillView(const ProcessMemory& memory, const GameLink& game, int view,
                               int memberSlot) {
  if (view == kSynthesisView) return ReadSynthesisView(memory, game, memberSlot);
  const SkillViewLayout& layout = SkillViewLayoutOf(view);
  SkillViewReading reading;
  reading.view = view;
  reading.slotCount = layout.slotCount;
  const uint32_t block = SkillBlockAddress(game, memberSlot);
  // The special skills have no counts and levels; their addresses point at the block itself and
  // are never written through, since those controls stay disabled.
  reading.addresses = {block + layout.ids, block + layout.flags, block + layout.counts,
                       block + layout.levels};
  // Filled before the read because a failed read returns early. A leftover 0 would pass for the
  // "none" skill.
  reading.ids.fill(-1);

  unsigned char bytes[kSkillBlockSize];
  if (!memory.ReadBlock(game.gamePid, block, bytes, sizeof bytes)) return reading;
  // Stops at the view's own slot count: the special view's six ids fill 0x00 to 0x17 and its flags
  // start at 0x18, so a seventh id would be made of flag bytes. Rows 6 and 7 keep id -1 there.
  for (int i = 0; i < layout.slotCount; ++i) {
    reading.ids[i] = Int32At(bytes + layout.ids + 4 * i);
    reading.flags[i] = bytes[layout.flags + i] != 0;
  }
  if (layout.hasCountsAndLevels) {
    for (int i = 0; i < kSkillRowCount; ++i) {
      reading.counts[i] = bytes[layout.counts + i];
      reading.levels[i] = bytes[layout.levels + i];
    }
  }
  return reading;
}

int32_t ChancePercent(float chance) {
  // A chance written as n / 100 is the float nearest to it, which may lie a hair below; the
  // allowance is far above that error and far below a step of the box (one percent).
  constexpr double kFloatAllowance = 1e-4;
  // 29 / 100 as a float is about 0.28999999, which gives 28.999999 percent; floor alone would show
  // 28, with the allowance it shows 29.
  const double percent = std::floor(static_cast<double>(chance) * 100.0 + kFloatAllowance);
  // Written as a negated test so that NaN, which fails both comparisons, is caught too; it then
  // fails `percent > 0` and gives the lower limit. Converting such a value to int32_t would be
  // undefined.
  if (!(percent > std::numeric_limits<int32_t>::min() &&
        percent < std::numeric_limits<int32_t>::max())) {
    // Not a number or beyond 32 bits: a chance no game holds; show the nearest limit.
    return percent > 0 ? std::numeric_limits<int32_t>::max() : std::numeric_limits<int32_t>::min();
  }
  return static_cast<int32_t>(percent);
}

bool ToggleSkillFlag(const ProcessMemory& memory, int32_t pid, const SkillViewAddresses& at,
                     int row, int shownSkillRow) {
  const uint32_t flag = Slot(at.flags, row);
  if (memory.ReadByte(pid, flag) != 0) {
    memory.WriteByte(pid, flag, 0);
    return false;
  }
  // Tested only after the switch-off branch, so a forbidden skill that is already on can still be
  // switched off.
  if (shownSkillRow == kForbiddenSkillRow) return false;
  memory.WriteByte(pid, flag, 1);
  return true;
}

bool ChooseSkill(const ProcessMemory& memory, int32_t pid, const SkillViewAddresses& at, int row,
                 int32_t skillId) {
  memory.WriteInt32(pid, Slot(at.ids, row, 4), skillId);
  // Any other id leaves the flag as it is: a slot that was on stays on with the new skill.
  if (skillId != 0) return false;
  memory.WriteByte(pid, Slot(at.flags, row), 0);
  return true;
}

void ChooseSkillLevel(const ProcessMemory& memory, int32_t pid, const SkillViewAddresses& at,
                      int row, int level) {
  memory.WriteByte(pid, Slot(at.levels, row), level);
}

// 300 typed in an element view gives {255, true}; 100 in the synthesis view gives {100, false},
// since the limit itself is allowed.
RowNumber ClampRowNumber(int view, int32_t typed) {
  const int32_t highest = view == kSynthesisView ? kMaxChancePercent : kMaxUseCount;
  if (typed > highest) return {highest, true};
  if (typed < 0) return {0, true};
  return {typed, false};
}

void WriteRowNumber(const ProcessMemory& memory, int32_t pid, int view,
                    const SkillViewAddresses& at, int row, int32_t value) {
  // `view` must be the one `at` was loaded for, because `at.counts` is a run of bytes in one case
  // and a column of floats in the other. The value is not clamped here; ClampRowNumber does that.
  // For synthesis, 35 is stored as 0.35f.
  if (view == kSynthesisView) {
    memory.WriteFloat(pid, Slot(at.counts, row, kSynthesisChanceRowStride),
                      static_cast<float>(value) / 100.0f);
  } else {
    memory.WriteByte(pid, Slot(at.counts, row), value);
  }
}
