/*
 * Turns a member and a slot into an address in the attached game, and moves equipment through that
 * address. Reading fetches a member's slots in one block and picks out the ids, while writing sets
 * the three words of one slot to agree with each other.
 */
#include "pages/skills/equipment_rules.h"

#include <cstring>

#include "link/game_watcher.h"
#include "link/process_memory.h"

// Neither index is checked here. Slot 2 lies 24 bytes after the member's slot 0.
uint32_t EquipmentSlotAddress(const GameLink& game, int memberSlot, int slot) {
  return game.table.memberEquipmentSlots + static_cast<uint32_t>(memberSlot) * kMemberRecordStride +
         static_cast<uint32_t>(slot) * kEquipmentSlotStride;
}

std::array<int32_t, kEquipmentSlotCount> ReadEquipmentIds(const ProcessMemory& memory,
                                                          const GameLink& game, int memberSlot) {
  std::array<int32_t, kEquipmentSlotCount> ids;
  // Filled beforehand so that a failed read returns -1 in each place, which differs from 0, an
  // empty slot.
  ids.fill(-1);
  unsigned char bytes[kEquipmentSlotCount * kEquipmentSlotStride];
  if (!memory.ReadBlock(game.gamePid, EquipmentSlotAddress(game, memberSlot, 0), bytes,
                        sizeof bytes)) {
    return ids;
  }
  for (int s = 0; s < kEquipmentSlotCount; ++s) {
    // The id is the first word of its slot, so slot 2's id comes from bytes 24 to 27.
    std::memcpy(&ids[s], bytes + s * kEquipmentSlotStride, sizeof ids[s]);
  }
  return ids;
}

void WriteEquipment(const ProcessMemory& memory, const GameLink& game, int memberSlot, int slot,
                    int32_t itemId, int catalogRow) {
  const uint32_t at = EquipmentSlotAddress(game, memberSlot, slot);
  const int32_t pid = game.gamePid;
  if (itemId != 0) {
    // The record address comes from catalogRow alone, so itemId and catalogRow must describe the
    // same item.
    const uint32_t record =
        game.table.itemTable + static_cast<uint32_t>(catalogRow) * kItemRecordStride;
    memory.WriteInt32(pid, at, itemId);
    memory.WriteInt32(pid, at + kEquipmentPresentField, 1);
    memory.WriteInt32(pid, at + kEquipmentItemRecordField, static_cast<int32_t>(record));
  } else {
    memory.WriteInt32(pid, at, 0);
    memory.WriteInt32(pid, at + kEquipmentPresentField, 0);
    memory.WriteInt32(pid, at + kEquipmentItemRecordField, 0);
  }
}
