/*
 * Serves typed reads of one combatant record from a block fetched at construction, or straight
 * from the game when that block is incomplete or the field lies outside it. A write goes to the
 * game first and reaches the copy only if it succeeded, so a failed write leaves the old value
 * readable.
 */
#include "pages/battle/combatant_record.h"

#include <cstring>

#include "link/process_memory.h"

namespace {

template <typename T>
T FromBytes(const uint8_t* bytes) {
  // A field may start at any byte of the buffer, so it is copied out rather than read through a
  // cast pointer.
  T value;
  std::memcpy(&value, bytes, sizeof value);
  return value;
}

}  // namespace

CombatantRecordCopy::CombatantRecordCopy(const ProcessMemory& memory, int32_t pid, uint32_t address)
    : memory_(memory), pid_(pid), address_(address) {
  whole_ = memory_.ReadBlock(pid_, At(kFirstOffset), bytes_.data(), bytes_.size());
}

// The end is exclusive: the last status's rounds start at 686 and end at 688, exactly kEndOffset,
// and still count as inside.
bool CombatantRecordCopy::InCopy(int32_t offset, size_t size) const {
  return whole_ && offset >= kFirstOffset && offset + static_cast<int32_t>(size) <= kEndOffset;
}

int32_t CombatantRecordCopy::Int32(int32_t offset) const {
  if (!InCopy(offset, 4)) return memory_.ReadInt32(pid_, At(offset));
  return FromBytes<int32_t>(&bytes_[static_cast<size_t>(offset - kFirstOffset)]);
}

int16_t CombatantRecordCopy::Int16(int32_t offset) const {
  if (!InCopy(offset, 2)) return memory_.ReadInt16(pid_, At(offset));
  return FromBytes<int16_t>(&bytes_[static_cast<size_t>(offset - kFirstOffset)]);
}

uint8_t CombatantRecordCopy::Byte(int32_t offset) const {
  if (!InCopy(offset, 1)) return memory_.ReadByte(pid_, At(offset));
  return bytes_[static_cast<size_t>(offset - kFirstOffset)];
}

float CombatantRecordCopy::Float(int32_t offset) const {
  if (!InCopy(offset, 4)) return memory_.ReadFloat(pid_, At(offset));
  return FromBytes<float>(&bytes_[static_cast<size_t>(offset - kFirstOffset)]);
}

void CombatantRecordCopy::Keep(int32_t offset, const void* bytes, size_t size) {
  if (InCopy(offset, size)) {
    std::memcpy(&bytes_[static_cast<size_t>(offset - kFirstOffset)], bytes, size);
  }
}

void CombatantRecordCopy::WriteInt32(int32_t offset, int32_t value) {
  if (memory_.WriteInt32(pid_, At(offset), value)) Keep(offset, &value, sizeof value);
}

void CombatantRecordCopy::WriteInt16(int32_t offset, int32_t value) {
  // The copy keeps what fits in the field: 70000 is kept as 4464.
  const auto low = static_cast<int16_t>(value);
  if (memory_.WriteInt16(pid_, At(offset), value)) Keep(offset, &low, sizeof low);
}

void CombatantRecordCopy::WriteByte(int32_t offset, int32_t value) {
  const auto low = static_cast<uint8_t>(value);
  if (memory_.WriteByte(pid_, At(offset), value)) Keep(offset, &low, sizeof low);
}

void CombatantRecordCopy::WriteFloat(int32_t offset, float value) {
  if (memory_.WriteFloat(pid_, At(offset), value)) Keep(offset, &value, sizeof value);
}
