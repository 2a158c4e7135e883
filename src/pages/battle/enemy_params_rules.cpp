/*
 * Maps list rows to record addresses and back by fixed-stride arithmetic on the table address in
 * the GameLink, and copies the stored names out in one read. Nothing is cached here, so a result
 * holds only for the link passed in.
 */
#include "pages/battle/enemy_params_rules.h"

#include "link/game_watcher.h"
#include "link/process_memory.h"
#include "shell/list_search.h"

std::optional<uint32_t> EnemyRecordAddress(const GameLink& game, int row) {
  if (row < 0 || row >= kEnemyRecordCount) return std::nullopt;
  return game.table.enemyTable + kEnemyRecordStride * static_cast<uint32_t>(row);
}

int EnemyRowOf(const GameLink& game, uint32_t record) {
  // Unsigned arithmetic: an address just below the table wraps to a huge offset and drops out at
  // the remainder or at the row bound. Table + 0x6A8 gives row 2, table + 4 gives -1.
  const uint32_t offset = record - game.table.enemyTable;
  if (offset % kEnemyRecordStride != 0) return -1;
  const uint32_t row = offset / kEnemyRecordStride;
  return row < static_cast<uint32_t>(kEnemyRecordCount) ? static_cast<int>(row) : -1;
}

std::vector<std::string> ReadEnemyNames(const ProcessMemory& memory, const GameLink& game) {
  const uint32_t first = *EnemyRecordAddress(game, 0) + enemy_field::kName;
  // The last record counts only with its 32 name bytes: 852 * 161 + 32 = 137204 bytes.
  const uint32_t size = kEnemyRecordStride * (kEnemyRecordCount - 1) + 32;
  std::optional<std::string> block(std::in_place, size, '\0');
  if (!memory.ReadBlock(game.gamePid, first, block->data(), size)) block.reset();
  std::vector<std::string> names;
  names.reserve(kEnemyRecordCount);
  for (int row = 0; row < kEnemyRecordCount; ++row) {
    const size_t at = kEnemyRecordStride * static_cast<size_t>(row);
    const size_t zero = block ? block->find('\0', at) : std::string::npos;
    if (zero != std::string::npos) {
      names.push_back(block->substr(at, zero - at));
    } else {
      // No copy, or a name running past it: read it as the game holds it.
      names.push_back(memory.ReadRegionText(game.gamePid, first + static_cast<uint32_t>(at)));
    }
  }
  return names;
}

int BuffEntryOf(int16_t value) {
  // 256 becomes entry 2 and 254 entry 0; 251 becomes -3, which is outside the table and gives -1.
  const int entry = value <= 250 ? value : value - 254;
  return entry >= 0 && entry < static_cast<int>(kBuffValues.size()) ? entry : -1;
}

int FindNextEnemy(const std::vector<std::string>& gbkRows, std::string_view search,
                  int selectedRow) {
  return FindNextGbkRow(gbkRows, search, selectedRow);
}
