/*
 * Builds the inventory and the monster register in a page at the game's heap address, or in a
 * slice of static memory if that page cannot be had. FillInventoryState settles the place, picks
 * the starting entries from the catalogs and keeps them in the saved lists; WriteArrays copies
 * those lists into game memory and sets the begin and end pointers. LoadSavedInventory repeats
 * only that copy, so it relies on FillInventoryState having run before.
 */
#include "inventory_state.h"

#include <sys/mman.h>

#include <cstdio>
#include <vector>

#include "game_memory.h"

namespace sim {
namespace {

namespace il = inventory_layout;
using layout::Address;

// Used when the heap page is taken: the inventory's own slice of the spare static memory.
constexpr Address kFallbackHeap = 0xDFD000;
constexpr Address kSliceEnd = 0xDFE000;
static_assert(kFallbackHeap >= layout::kFreeBlocksBegin);
// With every slot used, the inventory takes 8 * 12 = 96 bytes, well below the register's start at
// 0x200, and the register ends at 0x220.
static_assert(kFallbackHeap + il::kInventoryStorage + il::kInventoryRoom * il::kEntrySize <=
              kFallbackHeap + il::kRegisterStorage);
static_assert(kFallbackHeap + il::kRegisterStorage + il::kRegisterRoom * il::kRegisterEntrySize <=
              kSliceEnd);

struct SavedItem {
  std::int32_t id;
  std::int32_t count;
  Address record;
};

// The saved game's inventory and register, kept so that loading the save restores them.
std::vector<SavedItem> saved_items;
std::vector<std::int32_t> saved_monsters;
Address heap = kFallbackHeap;

// Catalog rows of the items held and their counts; monster catalog rows registered.
constexpr int kItemRows[] = {0, 1, 2, 10, 50};
constexpr std::int32_t kItemCounts[] = {3, 5, 1, 2, 1};
constexpr int kMonsterRows[] = {0, 1, 2, 7};

void WriteArrays() {
  const Address items = heap + il::kInventoryStorage;
  for (std::size_t i = 0; i < saved_items.size(); ++i) {
    const Address entry = items + static_cast<Address>(i) * il::kEntrySize;
    Poke(entry, saved_items[i].id);
    Poke(entry + il::kEntryCount, saved_items[i].count);
    Poke<std::uint32_t>(entry + il::kEntryRecord, saved_items[i].record);
  }
  // The pointers are rewritten along with the entries, so an array that was moved or resized
  // returns to this block. The end is one past the last entry: five items give begin + 60, and an
  // empty list gives two equal pointers.
  Poke<std::uint32_t>(layout::kInventoryVector, items);
  Poke<std::uint32_t>(layout::kInventoryVector + il::kEndPointer,
                      items + static_cast<Address>(saved_items.size()) * il::kEntrySize);

  const Address monsters = heap + il::kRegisterStorage;
  for (std::size_t i = 0; i < saved_monsters.size(); ++i) {
    Poke(monsters + static_cast<Address>(i) * il::kRegisterEntrySize, saved_monsters[i]);
  }
  Poke<std::uint32_t>(layout::kMonsterRegisterVector, monsters);
  Poke<std::uint32_t>(
      layout::kMonsterRegisterVector + il::kEndPointer,
      monsters + static_cast<Address>(saved_monsters.size()) * il::kRegisterEntrySize);
}

}  // namespace

bool FillInventoryState(const GameCatalogs& catalogs) {
  // MAP_FIXED_NOREPLACE fails rather than overwrite an existing mapping. Kernels that don't know
  // the flag take the address as a hint and may map elsewhere, hence the address comparison and
  // the munmap of a stray page.
  void* page =
      mmap(reinterpret_cast<void*>(std::uintptr_t{il::kHeapPage}), layout::kPageSize,
           PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED_NOREPLACE, -1, 0);
  const bool mapped = page == reinterpret_cast<void*>(std::uintptr_t{il::kHeapPage});
  if (!mapped && page != MAP_FAILED) munmap(page, layout::kPageSize);
  heap = mapped ? il::kHeapPage : kFallbackHeap;
  if (!mapped) std::fprintf(stderr, "vantaru_sim: heap page taken, inventory in static memory\n");

  saved_items.clear();
  for (std::size_t k = 0; k < std::size(kItemRows); ++k) {
    const int row = kItemRows[k];
    // A short catalog yields fewer entries instead of a bad index; k still pairs each row with its
    // own count.
    if (row >= static_cast<int>(catalogs.items.size())) continue;
    saved_items.push_back(
        {catalogs.items[static_cast<std::size_t>(row)].id, kItemCounts[k],
         layout::kItemTable + static_cast<Address>(row) * layout::item_record::kStride});
  }
  saved_monsters.clear();
  for (int row : kMonsterRows) {
    if (row < static_cast<int>(catalogs.monsters.size())) {
      saved_monsters.push_back(catalogs.monsters[static_cast<std::size_t>(row)].id);
    }
  }
  static_assert(std::size(kItemRows) <= il::kInventoryRoom);
  static_assert(std::size(kMonsterRows) <= il::kRegisterRoom);
  // Set only here: loading the save leaves the switch as it stands.
  Poke<std::uint8_t>(il::kRegisterSwitch, 0);
  WriteArrays();
  return mapped;
}

void LoadSavedInventory() {
  WriteArrays();
}

Address InventoryHeap() {
  return heap;
}

}  // namespace sim
