#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

class ProcessMemory;

// Fields of a CombatantRecord, as offsets from the record's address (the hidden-bar flag lies
// before it). Integers are little-endian and signed.
namespace combatant_field {
inline constexpr int32_t kHpBarHidden = -8;  // byte: 1 hides a boss enemy's 精 bar
inline constexpr int32_t kJing = 0x00;       // int32 current, its maximum follows at +4
inline constexpr int32_t kJingMaximum = 0x04;
inline constexpr int32_t kQi = 0x08;
inline constexpr int32_t kQiMaximum = 0x0C;
inline constexpr int32_t kShen = 0x10;
inline constexpr int32_t kShenMaximum = 0x14;
inline constexpr int32_t kMaximumAfterCurrent = 4;
inline constexpr int32_t kBonuses = 0x44;        // eight floats
inline constexpr int32_t kStatusFlags = 0x22A;   // 26 bytes: 0 off, anything else on
inline constexpr int32_t kStatusRounds = 0x27C;  // 26 int16: rounds left
}  // namespace combatant_field

// One combatant record as one block read brings it: every field the program uses, from the
// hidden-bar flag to the last status's rounds. Typed reads come from the copy; when the block
// could not be read whole, each field is read on its own instead, so the values are exactly what
// single reads would give (fallbacks where those fail). Writes go to the game field by field and
// keep the copy in step, so later readers in the same period see them.
class CombatantRecordCopy {
 public:
  static constexpr int32_t kFirstOffset = combatant_field::kHpBarHidden;
  static constexpr int32_t kEndOffset = combatant_field::kStatusRounds + 2 * 26;
  static constexpr size_t kSize = static_cast<size_t>(kEndOffset - kFirstOffset);

  CombatantRecordCopy(const ProcessMemory& memory, int32_t pid, uint32_t address);

  uint32_t address() const { return address_; }
  bool wholeBlock() const { return whole_; }

  int32_t Int32(int32_t offset) const;
  int16_t Int16(int32_t offset) const;
  uint8_t Byte(int32_t offset) const;
  float Float(int32_t offset) const;

  void WriteInt32(int32_t offset, int32_t value);
  void WriteInt16(int32_t offset, int32_t value);
  void WriteByte(int32_t offset, int32_t value);
  void WriteFloat(int32_t offset, float value);

 private:
  bool InCopy(int32_t offset, size_t size) const;
  void Keep(int32_t offset, const void* bytes, size_t size);
  uint32_t At(int32_t offset) const { return address_ + static_cast<uint32_t>(offset); }

  const ProcessMemory& memory_;
  int32_t pid_;
  uint32_t address_;
  bool whole_ = false;
  std::array<uint8_t, kSize> bytes_{};
};
