#pragma once

#include <array>
#include <cstdint>

struct GameLink;
class ProcessMemory;

// A member wears six pieces of equipment, one 12-byte slot each inside the member's record:
// the item id (0 = empty), 1 when an item is present, and the address of the item's record in
// the game's item table (0 when empty).
inline constexpr int kEquipmentSlotCount = 6;
inline constexpr uint32_t kEquipmentSlotStride = 12;
inline constexpr uint32_t kEquipmentPresentField = 4;
inline constexpr uint32_t kEquipmentItemRecordField = 8;

uint32_t EquipmentSlotAddress(const GameLink& game, int memberSlot, int slot);

// The item ids in the six slots, read in one block; -1 where the read failed.
std::array<int32_t, kEquipmentSlotCount> ReadEquipmentIds(const ProcessMemory& memory,
                                                          const GameLink& game, int memberSlot);

// Puts item catalog row `catalogRow` (id `itemId`) into a slot: the three words of a present
// item, or three zero words for "none" (id 0).
void WriteEquipment(const ProcessMemory& memory, const GameLink& game, int memberSlot, int slot,
                    int32_t itemId, int catalogRow);
