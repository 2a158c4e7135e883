/*
 * Reads and changes the game's inventory and monster register through process memory. A GameArray
 * says where an array's pointer pair and takeover area lie, and ReadArrayBounds and
 * ReadArrayEntries turn that into entries. TakeArrayOver moves an array into its area, and
 * AddArrayEntry appends there, calling the takeover itself when the array lies elsewhere. An
 * ArrayCopy passed from call to call saves rereading the entries, and is reused only while its
 * bounds equal the pointers just read from the game.
 */
#include "pages/items/inventory_rules.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

#include "link/process_memory.h"

namespace {

// Word and PutWord copy bytes in the machine's own order; on a big-endian host each id, count and
// pointer would come out reversed.
static_assert(std::endian::native == std::endian::little);

int32_t Word(const unsigned char* bytes) {
  // The bytes come from a plain byte buffer that need not be aligned for an int32_t, so they are
  // copied and not read through a cast pointer.
  int32_t value;
  std::memcpy(&value, bytes, sizeof value);
  return value;
}

void PutWord(std::string& bytes, int32_t value) {
  char raw[4];
  std::memcpy(raw, &value, sizeof raw);
  bytes.append(raw, sizeof raw);
}

// An entry as the game stores it: the id alone, or id, count and record.
std::string EntryBytes(const ArrayEntry& entry, const GameArray& array) {
  std::string bytes;
  PutWord(bytes, entry.id);
  if (array.hasCount()) {
    PutWord(bytes, entry.count);
    PutWord(bytes, static_cast<int32_t>(entry.record));
  }
  return bytes;
}

// An index equal to the number of entries gives the exclusive end: 3 register entries from 0x1000
// end at 0x100C.
uint32_t EntryAddress(uint32_t begin, const GameArray& array, int index) {
  return begin + static_cast<uint32_t>(index) * array.entrySize;
}

int FindId(const std::vector<ArrayEntry>& entries, int32_t id) {
  const auto it = std::find_if(entries.begin(), entries.end(),
                               [id](const ArrayEntry& e) { return e.id == id; });
  return it == entries.end() ? -1 : static_cast<int>(it - entries.begin());
}

bool WritePointer(const ProcessMemory& memory, int32_t pid, uint32_t at, uint32_t value) {
  return memory.WriteInt32(pid, at, static_cast<int32_t>(value)) != 0;
}

}  // namespace

GameArray InventoryArray(const GameAddressTable& table) {
  return {table.inventoryVector, table.inventoryArea, kInventoryEntrySize,
          static_cast<int>(kTakeoverAreaSize / kInventoryEntrySize)};
}

// The capacity is the register's own limit of 162 entries, so areaBytes is 648, and LiesInArea
// measures against that.
GameArray RegisterArray(const GameAddressTable& table) {
  return {table.monsterRegisterVector, table.monsterRegisterArea, kRegisterEntrySize,
          kRegisterCapacity};
}

uint32_t ItemRecordAddress(const GameAddressTable& table, int catalogRow) {
  return table.itemTable + static_cast<uint32_t>(catalogRow) * kItemRecordStride;
}

uint32_t RegisterSwitchAddress(const GameAddressTable& table) {
  return table.magicSwordUiFlag + kRegisterSwitchAfterSwordFlag;
}

ArrayBounds ReadArrayBounds(const ProcessMemory& memory, int32_t pid, const GameArray& array) {
  std::array<unsigned char, 8> pair;
  ArrayBounds bounds;
  // A failed read leaves `read` false and both pointers equal, which ArrayEntryCount would take
  // for an empty array. Callers that go on to write must therefore check `read` first.
  if (!memory.ReadBlock(pid, array.vector, pair.data(), pair.size())) return bounds;
  bounds.begin = static_cast<uint32_t>(Word(pair.data()));
  bounds.end = static_cast<uint32_t>(Word(pair.data() + kArrayEndField));
  bounds.read = true;
  return bounds;
}

int ArrayEntryCount(const ArrayBounds& bounds, const GameArray& array) {
  // Widened to 64 bits because the difference of two signed 32-bit values can overflow. Begin
  // 0x1000 and end 0x1030 differ by 48 bytes, which is 4 inventory entries; leftover bytes short
  // of a whole entry are dropped by the division.
  const auto difference =
      static_cast<int64_t>(static_cast<int32_t>(bounds.end)) - static_cast<int32_t>(bounds.begin);
  if (difference <= 0) return 0;
  return static_cast<int>(difference / array.entrySize);
}

bool LiesInArea(const ArrayBounds& bounds, const GameArray& array) {
  // Computed in 64 bits so that an area near the top of the address space does not wrap to a small
  // end. An end pointer equal to areaEnd still counts as inside, as it is exclusive.
  const uint64_t areaEnd = uint64_t{array.area} + array.areaBytes();
  return bounds.read && bounds.begin >= array.area && bounds.begin <= bounds.end &&
         bounds.end <= areaEnd;
}

std::optional<std::vector<ArrayEntry>> ReadArrayEntries(const ProcessMemory& memory, int32_t pid,
                                                        const GameArray& array,
                                                        const ArrayBounds& bounds, int limit) {
  const int count = ArrayEntryCount(bounds, array);
  // Checked before the buffers are allocated, so that senseless pointers cannot ask for a huge
  // block.
  if (count > limit) return std::nullopt;
  std::vector<ArrayEntry> entries(static_cast<size_t>(count));
  // An empty array succeeds without touching memory, even if its begin pointer leads nowhere.
  if (count == 0) return entries;
  std::vector<unsigned char> block(static_cast<size_t>(count) * array.entrySize);
  if (!memory.ReadBlock(pid, bounds.begin, block.data(), block.size())) return std::nullopt;
  for (int i = 0; i < count; ++i) {
    const unsigned char* at = block.data() + static_cast<size_t>(i) * array.entrySize;
    ArrayEntry& entry = entries[static_cast<size_t>(i)];
    entry.id = Word(at);
    if (array.hasCount()) {
      entry.count = Word(at + kInventoryCountField);
      entry.record = static_cast<uint32_t>(Word(at + kInventoryRecordField));
    }
  }
  return entries;
}

std::vector<ArrayEntry> ReadHeldEntries(const ProcessMemory& memory, int32_t pid,
                                        const GameArray& array) {
  const ArrayBounds bounds = ReadArrayBounds(memory, pid, array);
  if (!bounds.read) return {};
  return ReadArrayEntries(memory, pid, array, bounds, array.capacity())
      .value_or(std::vector<ArrayEntry>{});
}

// Reads the whole array before the first write, so an unreadable or overlong array leaves the game
// as it was. This also lets an array that already overlaps the area be rewritten from the editor's
// own copy.
std::optional<ArrayCopy> TakeArrayOver(const ProcessMemory& memory, int32_t pid,
                                       const GameArray& array) {
  const ArrayBounds bounds = ReadArrayBounds(memory, pid, array);
  if (!bounds.read) return std::nullopt;
  auto entries = ReadArrayEntries(memory, pid, array, bounds, array.capacity());
  if (!entries) return std::nullopt;

  ArrayCopy copy;
  copy.entries = std::move(*entries);
  const int count = static_cast<int>(copy.entries.size());
  if (count > 0) {
    std::string block;
    block.reserve(static_cast<size_t>(count) * array.entrySize);
    for (const ArrayEntry& entry : copy.entries) block += EntryBytes(entry, array);
    // The entries go in before the pointers change, so the game is not pointed at an area that has
    // yet to be filled.
    memory.WriteBytes(pid, array.area, block);
  }
  // Three inventory entries put the end at the area's start plus 36; with none, both pointers get
  // the area's start.
  copy.bounds = {array.area, EntryAddress(array.area, array, count), true};
  WritePointer(memory, pid, array.vector, copy.bounds.begin);
  WritePointer(memory, pid, array.vector + kArrayEndField, copy.bounds.end);
  copy.valid = true;
  return copy;
}

// First makes `copy` match the game, then looks for the id, and appends only if it is not there.
// Callers adding several entries should pass the same `copy` each time, one per array, since only
// its bounds are compared with the game's.
AddOutcome AddArrayEntry(const ProcessMemory& memory, int32_t pid, const GameArray& array,
                         const ArrayEntry& entry, ArrayCopy& copy, bool setHeldCount) {
  AddOutcome outcome;
  const ArrayBounds bounds = ReadArrayBounds(memory, pid, array);
  // A failed pointer read also ends up here, as LiesInArea is then false; TakeArrayOver tries the
  // read once more and gives up without writing if it fails again.
  if (!LiesInArea(bounds, array)) {
    auto taken = TakeArrayOver(memory, pid, array);
    if (!taken) return outcome;
    copy = std::move(*taken);
    outcome.retaken = true;
  } else if (!copy.valid || copy.bounds != bounds) {
    auto entries = ReadArrayEntries(memory, pid, array, bounds, array.capacity());
    if (!entries) return outcome;
    copy.bounds = bounds;
    copy.entries = std::move(*entries);
    copy.valid = true;
  }

  const int held = FindId(copy.entries, entry.id);
  if (held >= 0) {
    outcome.result = AddResult::Held;
    outcome.index = held;
    // Only the count field is written, at offset 4 of the held entry; its id and record stay. The
    // copy is changed along with it, because the pointers do not move and a later call would not
    // notice the difference.
    if (setHeldCount && array.hasCount()) {
      memory.WriteInt32(pid, EntryAddress(copy.bounds.begin, array, held) + kInventoryCountField,
                        entry.count);
      copy.entries[static_cast<size_t>(held)].count = entry.count;
    }
    return outcome;
  }

  const int count = static_cast<int>(copy.entries.size());
  const bool empty = copy.bounds.begin == copy.bounds.end;
  // An empty array starts over at the area's first entry.
  const uint32_t begin = empty ? array.area : copy.bounds.begin;
  // The count alone is not enough, since the array may begin past the area's start. A register of
  // 152 entries beginning 40 bytes in is below the capacity of 162, but one more would end at byte
  // 652 of 648 and is refused.
  if (count >= array.capacity() ||
      uint64_t{EntryAddress(begin, array, count + 1)} > uint64_t{array.area} + array.areaBytes()) {
    return outcome;
  }
  // The order matters: until the end pointer moves, the slot lies outside the array, so the game
  // does not count an entry that is only partly written.
  memory.WriteBytes(pid, EntryAddress(begin, array, count), EntryBytes(entry, array));
  if (empty) WritePointer(memory, pid, array.vector, begin);
  const uint32_t end = EntryAddress(begin, array, count + 1);
  WritePointer(memory, pid, array.vector + kArrayEndField, end);

  // Records the new pointers as the game now has them, so the next call with this copy finds equal
  // bounds and skips reading the entries.
  copy.bounds = {begin, end, true};
  copy.entries.push_back(entry);
  outcome.result = AddResult::Added;
  outcome.index = count;
  return outcome;
}

// Only the end pointer changes; the entries' bytes stay in memory but no longer count. If the
// array lies in its area, the next AddArrayEntry finds begin equal to end and starts over at the
// first slot.
bool EmptyArray(const ProcessMemory& memory, int32_t pid, const GameArray& array) {
  const ArrayBounds bounds = ReadArrayBounds(memory, pid, array);
  if (!bounds.read) return false;
  return WritePointer(memory, pid, array.vector + kArrayEndField, bounds.begin);
}

SwitchToggle ToggleRegisterSwitch(const ProcessMemory& memory, int32_t pid,
                                  const GameAddressTable& table) {
  SwitchToggle toggle;
  const uint32_t at = RegisterSwitchAddress(table);
  toggle.before = memory.ReadByte(pid, at);
  // Any nonzero byte counts as on: 2 becomes 0, and the next toggle makes it 1.
  toggle.after = toggle.before == 0 ? 1 : 0;
  toggle.written = memory.WriteByte(pid, at, toggle.after) != 0;
  return toggle;
}
