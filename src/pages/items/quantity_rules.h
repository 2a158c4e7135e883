#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "pages/items/inventory_rules.h"

class ProcessMemory;
struct GameLink;

// What the quantity grid shows, and so where its edits go. Grid row r (from 1) always stands for
// entry r - 1 of that list; row 0 is the header.
enum class GridMode {
  None = 0,  // before the first listing: the grid edits nothing
  HeldItems = 1,
  AddItems = 2,
  LevelRows = 3,
  MonsterRegister = 5,
};

// The column of a grid row that holds its count or experience.
inline constexpr int kCountColumn = 2;

// Where the value of grid row `row` lives in the game: an inventory entry's count (the begin
// pointer read afresh), a level-table entry, or nowhere (register rows, no mode, the header, a
// row past the game's array or table).
std::optional<uint32_t> GridRowTarget(const ProcessMemory& memory, const GameLink& game,
                                      GridMode mode, int row);

// Writes `value` to the targets of grid rows 1 .. rowCount - 1, reading the array or the table's
// place once. Returns the rows written; rows without a target are skipped.
std::vector<int> SetListedValues(const ProcessMemory& memory, const GameLink& game, GridMode mode,
                                 int rowCount, int32_t value);

// True when every id of the catalog is held by some entry. Entries of ids the catalog does not
// know do not count, so the number of entries (or of grid rows) cannot tell.
bool HoldsEveryCatalogId(const std::vector<ArrayEntry>& entries,
                         const std::vector<int32_t>& catalogIds);

// One catalog row of a walk over the item catalog and what became of it.
struct CatalogWalkStep {
  int catalogRow = 0;
  AddOutcome outcome;
};

// Gives every item of the catalog (ids in catalog row order) the count `count`: items not held
// are appended with it; held items get it written too when `setHeld` is true and keep theirs
// otherwise. Every append goes through AddArrayEntry, so the game's pointers are checked before
// each one while the array itself is read in one block per walk (again only when the game moved
// it). Returns one step per catalog row; `copy` ends as the game's array after the walk.
std::vector<CatalogWalkStep> WalkItemCatalog(const ProcessMemory& memory, int32_t pid,
                                             const GameAddressTable& table,
                                             const std::vector<int32_t>& catalogIds, int32_t count,
                                             bool setHeld, ArrayCopy& copy);
