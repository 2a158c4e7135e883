/*
 * Turns grid rows into addresses in the game and carries out the bulk changes behind the buttons.
 * TargetsOf() reduces a mode to a start address, a stride and a row count, and RowAddress() does
 * the arithmetic and range check, so single edits and writes to all rows follow the same rules.
 * The catalog walk works differently: it hands each id to AddArrayEntry() together with one shared
 * copy of the array.
 */
#include "pages/items/quantity_rules.h"

#include <algorithm>
#include <unordered_set>

#include "link/game_watcher.h"
#include "link/process_memory.h"
#include "pages/items/level_table_rules.h"

namespace {

constexpr uint32_t kLevelEntrySize = 4;

bool IsItemMode(GridMode mode) {
  return mode == GridMode::HeldItems || mode == GridMode::AddItems;
}

// Where the rows' values start and how many rows have one.
struct RowTargets {
  // Address of the value in row 1, not of the entry that contains it.
  uint32_t first = 0;
  uint32_t stride = 0;
  int rows = 0;
};

std::optional<RowTargets> TargetsOf(const ProcessMemory& memory, const GameLink& game,
                                    GridMode mode) {
  if (IsItemMode(mode)) {
    const GameArray array = InventoryArray(game.table);
    const ArrayBounds bounds = ReadArrayBounds(memory, game.gamePid, array);
    if (!bounds.read) return std::nullopt;
    // A row past the game's last entry has no count: writing there would reach past the array.
    return RowTargets{bounds.begin + kInventoryCountField, array.entrySize,
                      ArrayEntryCount(bounds, array)};
  }
  if (mode == GridMode::LevelRows) {
    const auto table = CheckedLevelTableAddress(memory, game);
    if (!table) return std::nullopt;
    return RowTargets{*table, kLevelEntrySize, kLevelTableEntries};
  }
  // Monster register rows and GridMode::None have no value to write.
  return std::nullopt;
}

// Row 1 lies at `first` itself. For level rows with a stride of 4, row 3 lies at first + 8.
std::optional<uint32_t> RowAddress(const RowTargets& targets, int row) {
  if (row < 1 || row > targets.rows) return std::nullopt;
  return targets.first + static_cast<uint32_t>(row - 1) * targets.stride;
}

}  // namespace

std::optional<uint32_t> GridRowTarget(const ProcessMemory& memory, const GameLink& game,
                                      GridMode mode, int row) {
  // Rejects the header before anything is read from the game.
  if (row < 1) return std::nullopt;
  const auto targets = TargetsOf(memory, game, mode);
  if (!targets) return std::nullopt;
  return RowAddress(*targets, row);
}

std::vector<int> SetListedValues(const ProcessMemory& memory, const GameLink& game, GridMode mode,
                                 int rowCount, int32_t value) {
  std::vector<int> written;
  const auto targets = TargetsOf(memory, game, mode);
  if (!targets) return written;
  // rowCount includes the header, so 4 means rows 1 to 3. The grid may list more rows than the
  // game's array now has; those get no address and are left out of the result.
  for (int row = 1; row < rowCount; ++row) {
    const auto address = RowAddress(*targets, row);
    if (!address) continue;
    memory.WriteInt32(game.gamePid, *address, value);
    written.push_back(row);
  }
  return written;
}

// A set makes repeated ids in the entries harmless and each lookup quick. An empty catalog counts
// as fully held.
bool HoldsEveryCatalogId(const std::vector<ArrayEntry>& entries,
                         const std::vector<int32_t>& catalogIds) {
  std::unordered_set<int32_t> held;
  for (const ArrayEntry& entry : entries) held.insert(entry.id);
  return std::all_of(catalogIds.begin(), catalogIds.end(),
                     [&](int32_t id) { return held.count(id) != 0; });
}

std::vector<CatalogWalkStep> WalkItemCatalog(const ProcessMemory& memory, int32_t pid,
                                             const GameAddressTable& table,
                                             const std::vector<int32_t>& catalogIds, int32_t count,
                                             bool setHeld, ArrayCopy& copy) {
  const GameArray array = InventoryArray(table);
  std::vector<CatalogWalkStep> steps;
  steps.reserve(catalogIds.size());
  for (size_t row = 0; row < catalogIds.size(); ++row) {
    // The row number also selects the item's record address, so catalogIds must keep the catalog's
    // full order; a filtered or sorted list would pair ids with the wrong records.
    const ArrayEntry entry{catalogIds[row], count, ItemRecordAddress(table, static_cast<int>(row))};
    // The same copy goes through every call, so each step works on the array as the steps before
    // it left it.
    steps.push_back(
        {static_cast<int>(row), AddArrayEntry(memory, pid, array, entry, copy, setHeld)});
  }
  return steps;
}
