#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include <QString>

struct GameLink;
class ProcessMemory;

// The game's synthesis recipes: eight 300-byte records in a table the game keeps on its heap.
// The table is found through two pointers, read again every time a recipe is chosen, since the
// game may move it: p = the word at the synthesis table entry, q = the word at p + 0x2AFBC,
// recipe r at q + 0x3A0 + r * 0x12C.
inline constexpr int kRecipeCount = 8;
inline constexpr uint32_t kRecipeOwnerField = 0x2AFBC;
inline constexpr uint32_t kFirstRecipe = 0x3A0;
inline constexpr uint32_t kRecipeStride = 0x12C;

// The recipe's four item ids (int32 each), in the order of the four pickers.
enum class RecipeField { Product, Material1, Material2, Material3 };
inline constexpr int kRecipeFieldCount = 4;
uint32_t RecipeFieldOffset(RecipeField field);

// The names of the eight products the game synthesises, in recipe order; the same products
// head the rows of the skills group's "合成" view. Our own names.
QString SynthesisProductName(int product);

// Where recipe `row` lies now (the two pointers are read afresh). None when either pointer
// cannot be read: an address built from a failed read must never be written to.
std::optional<uint32_t> RecipeAddress(const ProcessMemory& memory, const GameLink& game, int row);

// The four ids of the recipe at `recipe`; -1 where a read failed.
std::array<int32_t, kRecipeFieldCount> ReadRecipe(const ProcessMemory& memory, int32_t pid,
                                                  uint32_t recipe);

void WriteRecipeField(const ProcessMemory& memory, int32_t pid, uint32_t recipe, RecipeField field,
                      int32_t itemId);
