/*
 * Reads the level experience table from the game process as one block, and halves it by writing
 * back single entries computed from such a block. Both functions look up the table's address on
 * each call instead of keeping it.
 */
#include "pages/items/level_table_rules.h"

#include <cstring>

#include "link/game_watcher.h"
#include "link/process_memory.h"

namespace {
constexpr uint32_t kLevelEntrySize = 4;
// The last level's experience is what the level-100 rules read; halving leaves it alone.
constexpr int kHalvedEntries = kLevelTableEntries - 1;
}  // namespace

LevelTableValues ReadLevelTable(const ProcessMemory& memory, const GameLink& game) {
  LevelTableValues values;
  const uint32_t table = LevelTableAddress(memory, game);
  if (!memory.ReadBlock(game.gamePid, table, values.data(), sizeof values)) values.fill(-1);
  return values;
}

int HalveLevelTable(const ProcessMemory& memory, const GameLink& game) {
  const uint32_t table = LevelTableAddress(memory, game);
  LevelTableValues values;
  if (!memory.ReadBlock(game.gamePid, table, values.data(), sizeof values)) return 0;
  int written = 0;
  for (int k = 0; k < kHalvedEntries; ++k) {
    const int32_t value = values[static_cast<size_t>(k)];
    // Halving a 1 would store 0. A value of 5 becomes 2 and on the next call 1, where it stays
    // however often this runs.
    if (value < 2) continue;
    memory.WriteInt32(game.gamePid, table + static_cast<uint32_t>(k) * kLevelEntrySize, value / 2);
    ++written;
  }
  return written;
}
