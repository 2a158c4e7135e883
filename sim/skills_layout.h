// Where the game keeps the members' skills, synthesis knowledge, equipment, the magic sword's
// bytes and the synthesis recipes; the simulated game's own reading of that layout.
#pragma once

#include <cstdint>

#include "game_layout.h"

namespace sim::skills_layout {

using layout::Address;

// The skill block of member slot s: kMemberSkillBlock + s * kMemberRecordStride. Six special
// skills, then six sets of eight (five elements, then the dual-element set); ids are int32, the
// flag, use count and level (0..3) of each slot one byte.
inline constexpr Address kSpecialIds = 0x00;
inline constexpr Address kSpecialFlags = 0x18;
inline constexpr int kSpecialSlots = 6;
inline constexpr int kSetCount = 6;
inline constexpr int kSetSlots = 8;
inline constexpr Address kSetIds = 0x20;      // + set * 0x20
inline constexpr Address kSetFlags = 0xE0;    // + set * 8
inline constexpr Address kSetCounts = 0x110;  // + set * 8
inline constexpr Address kSetLevels = 0x140;  // + set * 8
inline constexpr Address kSkillBlockEnd = 0x170;
static_assert(layout::kMemberSkillBlock + kSkillBlockEnd <=
              layout::kMemberRecords + layout::kMemberRecordStride);

// The magic sword's skill id sits just before member 1's skill block, its sync rate after it.
inline constexpr Address kMagicSwordSkill = layout::kMemberSkillBlock - 0xC;
static_assert(kMagicSwordSkill + 4 == layout::kMagicSwordSync);

// Synthesis: eight products. Member s knows product p when the byte at kSynthesisFlags + s * 8
// + p is set; its chance is the float at kSynthesisChances + p * 0x14 + s * 4.
inline constexpr int kProductCount = 8;
inline constexpr Address kFlagsPerMember = 8;
inline constexpr Address kChanceRowStride = 0x14;

// Six equipment slots of 12 bytes from kMemberEquipmentSlots (+ s * member stride): item id,
// 1 when present, the item's record address in the item table.
inline constexpr int kEquipmentSlots = 6;
inline constexpr Address kEquipmentStride = 12;

// Magic-sword forms: F = the screen flag + 6; for element j, F + j the second form, F + 8 + j
// yin first, F + 0xD + j yang first.
inline constexpr Address kForms = layout::kMagicSwordUiFlag + 6;
inline constexpr Address kFormSecond = 0x0;
inline constexpr Address kFormYinFirst = 0x8;
inline constexpr Address kFormYangFirst = 0xD;

// The recipe table hangs off the game's heap: the word at kSynthesisTable is an object p, the
// word at p + kRecipeOwnerField the table q, recipe r at q + kFirstRecipe + r * kRecipeStride.
// Only the word at p + kRecipeOwnerField is ever read of p, so the simulated game keeps that
// word and the table in this page's own slice of the spare range.
inline constexpr Address kSliceBegin = 0xDFC000;
inline constexpr Address kSliceEnd = 0xDFD000;
inline constexpr Address kRecipeOwnerField = 0x2AFBC;
inline constexpr Address kRecipeTableWord = 0xDFC000;
inline constexpr Address kRecipeObject = kRecipeTableWord - kRecipeOwnerField;
inline constexpr Address kRecipeTable = 0xDFC100;
inline constexpr Address kFirstRecipe = 0x3A0;
inline constexpr Address kRecipeStride = 0x12C;
inline constexpr int kRecipeCount = 8;
namespace recipe {
inline constexpr Address kProduct = 0x000;    // int32 item id
inline constexpr Address kMaterials = 0x104;  // three int32 item ids, 0 none
}  // namespace recipe
static_assert(kSliceBegin >= layout::kFreeBlocksBegin && kSliceEnd <= layout::kSpareEnd);
static_assert(kRecipeTableWord >= kSliceBegin && kRecipeTableWord + 4 <= kRecipeTable);
static_assert(kRecipeTable + kFirstRecipe + kRecipeCount * kRecipeStride <= kSliceEnd);

}  // namespace sim::skills_layout
