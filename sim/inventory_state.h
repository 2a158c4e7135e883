// The inventory and the monster register of the simulated game: growable arrays in the game's
// own heap storage, as the game keeps them, with a few items and monsters to start with, the
// register switch, and loading a save, which puts both arrays back into that storage.
#pragma once

#include <cstdint>

#include "game_catalogs.h"
#include "game_layout.h"

namespace sim {

namespace inventory_layout {
// The begin and end pointers of each array (end exclusive) are at kInventoryVector and
// kMonsterRegisterVector of game_layout.h.
inline constexpr layout::Address kEndPointer = 4;
// Inventory entry: item id, count, address of the item's parameter record.
inline constexpr layout::Address kEntrySize = 12;
inline constexpr layout::Address kEntryCount = 4;
inline constexpr layout::Address kEntryRecord = 8;
inline constexpr layout::Address kRegisterEntrySize = 4;  // a monster id
// The monster-register switch, the byte after the magic-sword screen flag: 0 off, 1 on.
inline constexpr layout::Address kRegisterSwitch = layout::kMagicSwordUiFlag + 1;
// The game's heap block holding both arrays: one page of our own, mapped below the static data
// like the game's heap. Each array's block has room for a few entries only, as the game's
// allocation would after loading a save.
inline constexpr layout::Address kHeapPage = 0x02400000;
inline constexpr layout::Address kInventoryStorage = 0;  // offsets into the heap block
inline constexpr layout::Address kRegisterStorage = 0x200;
inline constexpr int kInventoryRoom = 8;
inline constexpr int kRegisterRoom = 8;
}  // namespace inventory_layout

// Maps the heap block and fills both arrays with the state of the saved game. Returns false
// when the heap block cannot be had; then the arrays live in spare static memory instead.
bool FillInventoryState(const GameCatalogs& catalogs);

// Loading the save: both arrays go back to the game's heap block, holding what the save holds.
void LoadSavedInventory();

// Where the heap block is (the page above, or the fallback when it could not be mapped).
layout::Address InventoryHeap();

}  // namespace sim
