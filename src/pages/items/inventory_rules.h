#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "link/game_address_table.h"

class ProcessMemory;

// The game keeps the inventory and the monster register as growable arrays: a begin and an
// end pointer (end exclusive) into heap storage. To add entries without growing the game's heap
// block, the editor first copies an array into a stretch of spare game memory large enough for
// everything it can add (the takeover area), points the game's pointers there, and from then on
// appends by writing one entry past the end and moving the end pointer.

// One inventory entry: item id, count held, and the address of the item's parameter record.
inline constexpr uint32_t kInventoryEntrySize = 12;
inline constexpr uint32_t kInventoryCountField = 4;
inline constexpr uint32_t kInventoryRecordField = 8;
// One register entry: a monster id.
inline constexpr uint32_t kRegisterEntrySize = 4;
// The end pointer follows the begin pointer.
inline constexpr uint32_t kArrayEndField = 4;
// The inventory's takeover area is 0x1500 bytes: 448 entries.
inline constexpr uint32_t kTakeoverAreaSize = 0x1500;
// The items the inventory list offers (the catalog without its no-item row) and the monsters.
inline constexpr int kListedItemCount = 408;
inline constexpr int kMonsterCount = 162;
// The register's area follows the inventory's, but the game's register holds at most one entry
// per monster: no more than that is ever copied there or appended.
inline constexpr int kRegisterCapacity = kMonsterCount;
// The monster-register switch: the byte after the magic-sword screen flag. 0 off, 1 on.
inline constexpr uint32_t kRegisterSwitchAfterSwordFlag = 1;

// Which game array an operation works on.
struct GameArray {
  uint32_t vector = 0;     // the begin pointer; the end pointer follows
  uint32_t area = 0;       // the takeover area
  uint32_t entrySize = 0;  // 12 for the inventory, 4 for the register
  int entries = 0;         // entries the area takes: 448 for the inventory, 162 for the register
  // Entries that fit the area. More than that is never copied or appended.
  int capacity() const { return entries; }
  uint32_t areaBytes() const { return static_cast<uint32_t>(entries) * entrySize; }
  bool hasCount() const { return entrySize == kInventoryEntrySize; }
};
GameArray InventoryArray(const GameAddressTable& table);
GameArray RegisterArray(const GameAddressTable& table);
uint32_t ItemRecordAddress(const GameAddressTable& table, int catalogRow);
uint32_t RegisterSwitchAddress(const GameAddressTable& table);

// An entry as the game holds it; register entries have only the id.
struct ArrayEntry {
  int32_t id = 0;
  int32_t count = 0;
  uint32_t record = 0;
  bool operator==(const ArrayEntry&) const = default;
};

// The pointer pair as read in one go. A failed read gives -1 for both, which makes the array
// look empty, as the game's own fallback reads would.
struct ArrayBounds {
  uint32_t begin = 0xFFFFFFFF;
  uint32_t end = 0xFFFFFFFF;
  bool read = false;
  bool operator==(const ArrayBounds&) const = default;
};
ArrayBounds ReadArrayBounds(const ProcessMemory& memory, int32_t pid, const GameArray& array);
// (end - begin) / entry size as signed 32-bit values; a negative difference counts as empty.
int ArrayEntryCount(const ArrayBounds& bounds, const GameArray& array);
// True when the array lies wholly in its takeover area.
bool LiesInArea(const ArrayBounds& bounds, const GameArray& array);

// The array's entries, read in one block. None when the block cannot be read, or when the
// array is longer than `limit` entries (pointers that lead nowhere sensible).
std::optional<std::vector<ArrayEntry>> ReadArrayEntries(const ProcessMemory& memory, int32_t pid,
                                                        const GameArray& array,
                                                        const ArrayBounds& bounds, int limit);
// The inventory as the listing shows it, in one block read; empty when it cannot be read.
// Listing never writes.
std::vector<ArrayEntry> ReadHeldEntries(const ProcessMemory& memory, int32_t pid,
                                        const GameArray& array);

// The game's array as the editor last saw it, kept across appends of one operation so that a
// walk reads the array in one block instead of once per catalog row.
struct ArrayCopy {
  ArrayBounds bounds;
  std::vector<ArrayEntry> entries;
  bool valid = false;
};

// Copies the array into its takeover area and points the game there. With the array already
// in the area the copy rewrites it in place. Nothing is written when the array cannot be read
// or holds more entries than the area has room for; then the result is none.
std::optional<ArrayCopy> TakeArrayOver(const ProcessMemory& memory, int32_t pid,
                                       const GameArray& array);

enum class AddResult {
  Added,    // appended as entry `index`
  Held,     // already entry `index`; nothing written (apart from a count set on purpose)
  Refused,  // the array could not be taken over or the area is full: nothing written
};
struct AddOutcome {
  AddResult result = AddResult::Refused;
  int index = -1;
  // The game had moved the array away from the area (it loaded a save), so it was taken over
  // again before the append; `copy` then holds what the game has now.
  bool retaken = false;
};

// Adds `entry` unless an entry with its id is held. Before every append the game's pointers are
// read again: an array the game has moved out of the takeover area is taken over first, so an
// append never writes past the game's own storage. `copy` carries the array between calls
// (start with an empty one); it is re-read whenever the game's pointers changed behind it.
// The entry's fields are written before the end pointer moves. An empty array starts at the
// area's first entry: the begin pointer is written too. With `setHeldCount` a held entry gets
// the entry's count written.
AddOutcome AddArrayEntry(const ProcessMemory& memory, int32_t pid, const GameArray& array,
                         const ArrayEntry& entry, ArrayCopy& copy, bool setHeldCount = false);

// Writes the begin pointer into the end pointer: the game then holds nothing. Nothing is
// written when the begin pointer cannot be read.
bool EmptyArray(const ProcessMemory& memory, int32_t pid, const GameArray& array);

// Reads the monster-register switch and writes the opposite (1 for 0, else 0). Returns the
// value before the click and whether the write went through.
struct SwitchToggle {
  uint8_t before = 0;
  uint8_t after = 0;
  bool written = false;
};
SwitchToggle ToggleRegisterSwitch(const ProcessMemory& memory, int32_t pid,
                                  const GameAddressTable& table);
