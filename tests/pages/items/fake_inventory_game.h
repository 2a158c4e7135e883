#pragma once

#include <cstdint>
#include <vector>

#include "fake_game_memory.h"
#include "link/game_watcher.h"
#include "link/process_memory.h"

// A game for the inventory page's tests: the inventory and register pointer pairs, their
// takeover areas, the game's own storage they start in, the register switch and the level
// table, at the game's addresses. The addresses are written from the game's documented layout,
// apart from the editor's constants, so that a test compares two readings of that layout.
struct FakeInventoryGame {
  static constexpr int32_t kPid = 5151;

  static constexpr uint32_t kInventoryBegin = 0xC05F34;
  static constexpr uint32_t kInventoryEnd = 0xC05F38;
  static constexpr uint32_t kRegisterBegin = 0xC05F24;
  static constexpr uint32_t kRegisterEnd = 0xC05F28;
  static constexpr uint32_t kInventoryArea = 0x999B00;
  static constexpr uint32_t kRegisterArea = 0x99B000;
  static constexpr uint32_t kItemTable = 0x9D73B8;
  static constexpr uint32_t kRegisterSwitch = 0xDE5F93;
  // The game's own heap storage in this fake: room for 4 inventory entries, then the register.
  static constexpr uint32_t kHeap = 0x2000000;
  static constexpr uint32_t kHeapInventory = kHeap;
  static constexpr uint32_t kHeapRegister = kHeap + 0x100;
  static constexpr uint32_t kGameContext = 0xD00000;
  static constexpr uint32_t kBattleData = 0xD01000;
  static constexpr uint32_t kLevelTable = kBattleData + 0x4ED0;

  struct Item {
    int32_t id;
    int32_t count;
    uint32_t record;
  };

  FakeInventoryGame() {
    fake.Map(0x999000, 0x5000);      // both takeover areas
    fake.Map(0x9D7000, 0x60000);     // the item parameter table
    fake.Map(0xBFD000, 0x1000);      // the game context pointer
    fake.Map(0xC05000, 0x2000);      // the pointer pairs
    fake.Map(kGameContext, 0x8000);  // game context and battle data
    fake.Map(0xDE5000, 0x2000);      // the switch bytes
    fake.Map(kHeap, 0x1000);
    fake.Poke32(0xBFDA74, static_cast<int32_t>(kGameContext));
    fake.Poke32(kGameContext + 0x10, static_cast<int32_t>(kBattleData));
    SetInventory(kHeapInventory, {});
    SetRegister(kHeapRegister, {});
    game.gamePid = kPid;
    ResolveGameAddressTable(game.table, memory, kPid);
  }

  static uint32_t Record(int catalogRow) {
    return kItemTable + static_cast<uint32_t>(catalogRow) * 800;
  }

  // Puts the entries at `storage` and points the game's inventory there.
  void SetInventory(uint32_t storage, const std::vector<Item>& items) {
    for (size_t i = 0; i < items.size(); ++i) {
      const uint32_t at = storage + static_cast<uint32_t>(i) * 12;
      fake.Poke32(at, items[i].id);
      fake.Poke32(at + 4, items[i].count);
      fake.Poke32(at + 8, static_cast<int32_t>(items[i].record));
    }
    fake.Poke32(kInventoryBegin, static_cast<int32_t>(storage));
    fake.Poke32(kInventoryEnd, static_cast<int32_t>(storage + items.size() * 12));
  }
  void SetRegister(uint32_t storage, const std::vector<int32_t>& ids) {
    for (size_t i = 0; i < ids.size(); ++i)
      fake.Poke32(storage + static_cast<uint32_t>(i) * 4, ids[i]);
    fake.Poke32(kRegisterBegin, static_cast<int32_t>(storage));
    fake.Poke32(kRegisterEnd, static_cast<int32_t>(storage + ids.size() * 4));
  }

  // The inventory as the game sees it now.
  std::vector<Item> Inventory() const {
    std::vector<Item> items;
    const auto begin = static_cast<uint32_t>(fake.Peek32(kInventoryBegin));
    const auto end = static_cast<uint32_t>(fake.Peek32(kInventoryEnd));
    for (uint32_t at = begin; at + 12 <= end; at += 12) {
      items.push_back(
          {fake.Peek32(at), fake.Peek32(at + 4), static_cast<uint32_t>(fake.Peek32(at + 8))});
    }
    return items;
  }
  std::vector<int32_t> Register() const {
    std::vector<int32_t> ids;
    const auto begin = static_cast<uint32_t>(fake.Peek32(kRegisterBegin));
    const auto end = static_cast<uint32_t>(fake.Peek32(kRegisterEnd));
    for (uint32_t at = begin; at + 4 <= end; at += 4) ids.push_back(fake.Peek32(at));
    return ids;
  }

  FakeGameMemory fake;
  ProcessMemory memory{fake};
  GameLink game;
};

inline bool operator==(const FakeInventoryGame::Item& a, const FakeInventoryGame::Item& b) {
  return a.id == b.id && a.count == b.count && a.record == b.record;
}
