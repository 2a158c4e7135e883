/*
 * Finds a synthesis recipe in the game's memory and reads or writes its item ids. RecipeAddress
 * follows two pointers to the record, and the address it returns is what ReadRecipe and
 * WriteRecipeField expect.
 */
#include "pages/skills/recipe_rules.h"

#include "link/game_watcher.h"
#include "link/process_memory.h"

namespace {

// Indexed by RecipeField. The product opens the record, and the three materials lie side by side
// further on.
constexpr uint32_t kFieldOffsets[kRecipeFieldCount] = {0x000, 0x104, 0x108, 0x10C};

// Our own names for what the game synthesises, in recipe order.
constexpr const char* kProductNames[kRecipeCount] = {
    "强化剑", "强化枪", "强化刀", "强化杖", "强化弓", "强化轮", "强化镰", "护身符",
};

}  // namespace

uint32_t RecipeFieldOffset(RecipeField field) {
  return kFieldOffsets[static_cast<int>(field)];
}

QString SynthesisProductName(int product) {
  // An index outside the table gives a null string.
  if (product < 0 || product >= kRecipeCount) return {};
  return QString::fromUtf8(kProductNames[product]);
}

std::optional<uint32_t> RecipeAddress(const ProcessMemory& memory, const GameLink& game, int row) {
  const int32_t pid = game.gamePid;
  const auto owner = ReadCheckedWord(memory, pid, game.table.synthesisTable);
  if (!owner) return std::nullopt;
  const auto table = ReadCheckedWord(memory, pid, *owner + kRecipeOwnerField);
  if (!table) return std::nullopt;
  // The row is not checked here, so callers keep it within 0 to 7. Row 2 lies at 0x3A0 + 2 * 0x12C
  // = 0x5F8 past the table.
  return *table + kFirstRecipe + static_cast<uint32_t>(row) * kRecipeStride;
}

std::array<int32_t, kRecipeFieldCount> ReadRecipe(const ProcessMemory& memory, int32_t pid,
                                                  uint32_t recipe) {
  std::array<int32_t, kRecipeFieldCount> ids;
  for (int f = 0; f < kRecipeFieldCount; ++f) {
    ids[f] = memory.ReadInt32(pid, recipe + kFieldOffsets[f]);
  }
  return ids;
}

void WriteRecipeField(const ProcessMemory& memory, int32_t pid, uint32_t recipe, RecipeField field,
                      int32_t itemId) {
  memory.WriteInt32(pid, recipe + RecipeFieldOffset(field), itemId);
}
