/*
 * Builds the starting state from catalog rows and small index formulas, so the same catalogs give
 * the same values each time. The steps under FillSkillsState only write game memory and read
 * nothing back, so none depends on another's result. Skills are found by catalog row through
 * SkillId, items by type through RowsOfType. A catalog row number also serves as the record number
 * in the item table, which is how equipment slots get their record addresses.
 */
#include "skills_state.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "game_memory.h"
#include "skills_layout.h"

namespace sim {
namespace {

namespace k = skills_layout;
using layout::Address;

constexpr Address kMemberStride = layout::kMemberRecordStride;

// A row outside the catalog gives 0, the same value that an empty skill slot holds, so a short
// catalog leaves gaps instead of reading past its end.
std::int32_t SkillId(const GameCatalogs& catalogs, int row) {
  return row >= 0 && row < static_cast<int>(catalogs.skills.size()) ? catalogs.skills[row].id : 0;
}

// Item catalog rows whose id says they are of item type `type` (the id's thousands).
std::vector<int> RowsOfType(const GameCatalogs& catalogs, int type) {
  std::vector<int> rows;
  // Rows past the item table's record count are left out, because FillEquipment turns a row into a
  // record address.
  const int count =
      std::min<int>(static_cast<int>(catalogs.items.size()), layout::item_record::kCount);
  for (int row = 0; row < count; ++row) {
    // Integer division drops the running number: an id of 11007 is of type 11.
    if (catalogs.items[row].id / 1000 == type) rows.push_back(row);
  }
  return rows;
}

void FillSkillBlocks(const GameCatalogs& catalogs) {
  for (int s = 0; s < layout::kMemberCount; ++s) {
    const Address block = layout::kMemberSkillBlock + static_cast<Address>(s) * kMemberStride;
    // Special skills: a few of the first skill rows, the later slots still empty.
    for (int i = 0; i < k::kSpecialSlots; ++i) {
      // Members 0, 2 and 4 get three special skills, members 1 and 3 get four.
      const bool learnt = i < 3 + s % 2;
      Poke<std::int32_t>(block + k::kSpecialIds + 4 * i,
                         learnt ? SkillId(catalogs, 140 + 3 * s + i) : 0);
      // The second slot holds a skill with its flag off, so a set id does not imply a set flag.
      Poke<std::uint8_t>(block + k::kSpecialFlags + i, learnt && i != 1 ? 1 : 0);
    }
    // Each set holds skills of its own stretch of the catalog; the last slots are still empty.
    for (int set = 0; set < k::kSetCount; ++set) {
      const auto e = static_cast<Address>(set);
      for (int i = 0; i < k::kSetSlots; ++i) {
        // Sets 0 and 3 fill five slots, 1 and 4 four, 2 and 5 three.
        const bool learnt = i < 5 - set % 3;
        // Sets start 22 rows apart and reach at most 12 rows in, so they never share a row.
        // Members do overlap: slot 0 of member 1 is the same row as slot 2 of member 0.
        const int row = set * 22 + 2 * s + i;
        const auto a = static_cast<Address>(i);
        Poke<std::int32_t>(block + k::kSetIds + e * 0x20 + 4 * a,
                           learnt ? SkillId(catalogs, row) : 0);
        Poke<std::uint8_t>(block + k::kSetFlags + e * 8 + a, learnt ? 1 : 0);
        // The largest count is 63 (slot 4, member 4, set 3), well within a byte.
        Poke<std::uint8_t>(block + k::kSetCounts + e * 8 + a,
                           static_cast<std::uint8_t>(learnt ? 12 * i + 3 * s + set : 0));
        Poke<std::uint8_t>(block + k::kSetLevels + e * 8 + a,
                           static_cast<std::uint8_t>(learnt ? (i + s) % 4 : 0));
      }
    }
  }
}

void FillSynthesis() {
  for (int s = 0; s < layout::kMemberCount; ++s) {
    for (int p = 0; p < k::kProductCount; ++p) {
      // Member 0 misses products 2 and 5, member 1 misses 1, 4 and 7.
      const bool known = (p + s) % 3 != 2;
      Poke<std::uint8_t>(layout::kSynthesisFlags + static_cast<Address>(s) * k::kFlagsPerMember +
                             static_cast<Address>(p),
                         known ? 1 : 0);
      // Chances are grouped by product and then member, the flags above the other way round.
      // Product 3 for member 1 gives 30 + 15 + 2, a chance of 0.47.
      Poke<float>(layout::kSynthesisChances + static_cast<Address>(p) * k::kChanceRowStride +
                      static_cast<Address>(s) * 4,
                  known ? static_cast<float>(30 + 5 * p + 2 * s) / 100.0f : 0.0f);
    }
  }
}

void FillEquipment(const GameCatalogs& catalogs) {
  // Slot by slot: weapon, armour, head, shoes and two accessories.
  const std::vector<int> kinds[k::kEquipmentSlots] = {
      RowsOfType(catalogs, 11), RowsOfType(catalogs, 7),  RowsOfType(catalogs, 8),
      RowsOfType(catalogs, 9),  RowsOfType(catalogs, 10), RowsOfType(catalogs, 10),
  };
  for (int s = 0; s < layout::kMemberCount; ++s) {
    for (int slot = 0; slot < k::kEquipmentSlots; ++slot) {
      const Address at = layout::kMemberEquipmentSlots + static_cast<Address>(s) * kMemberStride +
                         static_cast<Address>(slot) * k::kEquipmentStride;
      const std::vector<int>& rows = kinds[slot];
      // Members who have not joined yet wear no second accessory.
      const bool empty = rows.empty() || (slot == 5 && s >= 3);
      if (empty) {
        // All three words are cleared, so no old id or record address outlives the item.
        for (Address w = 0; w < k::kEquipmentStride; w += 4) Poke<std::int32_t>(at + w, 0);
        continue;
      }
      // The index wraps around the list: member 2 in slot 1 asks for entry 5, which is entry 1 of
      // four. The empty check above keeps the divisor from being 0.
      const int row = rows[static_cast<std::size_t>(2 * s + slot) % rows.size()];
      Poke<std::int32_t>(at, catalogs.items[row].id);
      Poke<std::int32_t>(at + 4, 1);
      Poke<std::uint32_t>(
          at + 8, layout::kItemTable + static_cast<Address>(row) * layout::item_record::kStride);
    }
  }
}

void FillMagicSword(const GameCatalogs& catalogs) {
  Poke<std::int32_t>(k::kMagicSwordSkill, SkillId(catalogs, skill_rows::kNoSkill + 4));
  Poke<std::uint8_t>(layout::kMagicSwordUiFlag, 1);
  Poke<std::uint8_t>(layout::kSwordFlyingUiFlag, 0);
  // Water: yin first, yang second; fire: yang only; the others not gained yet.
  Poke<std::uint8_t>(k::kForms + k::kFormYinFirst + 0, 1);
  Poke<std::uint8_t>(k::kForms + k::kFormSecond + 0, 1);
  // The number added last is the element, 0 for water and 1 for fire.
  Poke<std::uint8_t>(k::kForms + k::kFormYangFirst + 1, 1);
}

void FillRecipes(const GameCatalogs& catalogs) {
  // kRecipeObject lies kRecipeOwnerField below the table word, so a reader who adds that field
  // lands on the word written next.
  Poke<std::uint32_t>(layout::kSynthesisTable, k::kRecipeObject);
  Poke<std::uint32_t>(k::kRecipeTableWord, k::kRecipeTable);
  const std::vector<int> weapons = RowsOfType(catalogs, 11);
  const std::vector<int> ores = RowsOfType(catalogs, 5);
  const std::vector<int> corpses = RowsOfType(catalogs, 12);
  // The pointers are already set, so the chain resolves even when no recipes are written; id below
  // needs lists that are not empty.
  if (weapons.empty() || ores.empty() || corpses.empty()) return;
  for (int r = 0; r < k::kRecipeCount; ++r) {
    const Address recipe =
        k::kRecipeTable + k::kFirstRecipe + static_cast<Address>(r) * k::kRecipeStride;
    const auto id = [&](const std::vector<int>& rows, int n) {
      return catalogs.items[rows[static_cast<std::size_t>(n) % rows.size()]].id;
    };
    // Products are eight weapons apart, starting from entry 7, and wrap in a shorter list.
    Poke<std::int32_t>(recipe + k::recipe::kProduct, id(weapons, 8 * r + 7));
    Poke<std::int32_t>(recipe + k::recipe::kMaterials, id(corpses, r));
    Poke<std::int32_t>(recipe + k::recipe::kMaterials + 4, id(ores, 3 * r));
    // Every other recipe takes a third material.
    Poke<std::int32_t>(recipe + k::recipe::kMaterials + 8, r % 2 ? id(ores, 3 * r + 1) : 0);
  }
}

}  // namespace

void FillSkillsState(const GameCatalogs& catalogs) {
  FillSkillBlocks(catalogs);
  FillSynthesis();
  FillEquipment(catalogs);
  FillMagicSword(catalogs);
  FillRecipes(catalogs);
}

}  // namespace sim
