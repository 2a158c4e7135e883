#include "item_weapon_effects.h"

#include <algorithm>
#include <cstdint>

#include "game_layout.h"
#include "game_memory.h"

namespace sim {
namespace {

using layout::Address;
namespace f = layout::item_record;

// The weapon's effect fields of an item record: five poison flags, four raise/lower flag pairs
// (武 防 速 运, raise byte then lower byte), twelve status flags; the chances are int16s that
// share the 25 condition slots at kConditionEffects (poisons first, then the eight raises and
// lowers, then the twelve statuses).
constexpr Address kPoisonFlags = 0x29C;
constexpr Address kChangeFlags = 0x2A1;
constexpr Address kStatusFlags = 0x2A9;
constexpr int kPoisons = 5;
constexpr int kChanges = 4;
constexpr int kStatuses = 12;
constexpr Address kFirstChangeChance = f::kConditionEffects + 2 * kPoisons;
constexpr Address kFirstStatusChance = kFirstChangeChance + 2 * 2 * kChanges;
// Four further effects after the conditions (int16 0 none, 1 brings, 2 cures).
constexpr Address kFurtherEffects = 0x2F2;
constexpr Address kQiCost = 0x300;    // int16
constexpr Address kShenCost = 0x302;  // int16
constexpr Address kTrick = 0x306;     // int16

constexpr int kWeaponType = 11;
constexpr int kTreasureType = 3;

void FillWeapon(Address record, int n) {
  // Every third weapon poisons, every fourth raises or lowers, every fifth brings a status.
  if (n % 3 == 0) {
    const int poison = n / 3 % kPoisons;
    Poke<std::uint8_t>(record + kPoisonFlags + static_cast<Address>(poison), 1);
    Poke<std::int16_t>(record + f::kConditionEffects + 2 * static_cast<Address>(poison),
                       static_cast<std::int16_t>(10 + n));
  }
  if (n % 4 == 0) {
    const int change = n / 4 % kChanges;
    const bool lower = n % 8 == 0;
    const Address pair = kChangeFlags + 2 * static_cast<Address>(change);
    Poke<std::uint8_t>(record + pair + (lower ? 1 : 0), 1);
    const Address chance = kFirstChangeChance + 4 * static_cast<Address>(change) + (lower ? 2 : 0);
    Poke<std::int16_t>(record + chance, static_cast<std::int16_t>(5 + 2 * n));
  }
  if (n % 5 == 0) {
    const int status = n / 5 % kStatuses;
    Poke<std::uint8_t>(record + kStatusFlags + static_cast<Address>(status), 1);
    Poke<std::int16_t>(record + kFirstStatusChance + 2 * static_cast<Address>(status),
                       static_cast<std::int16_t>(3 + n));
  }
  Poke<std::int16_t>(record + kQiCost, static_cast<std::int16_t>(n % 7));
  Poke<std::int16_t>(record + kShenCost, static_cast<std::int16_t>(n % 5));
  Poke<std::int16_t>(record + kTrick, static_cast<std::int16_t>(n % 9 == 0 ? 1 : 0));
}

void FillTreasure(Address record, int n) {
  // Treasures guard against evil, drive off demons, open the eyes or sharpen the mind.
  Poke<std::int16_t>(record + kFurtherEffects + 2 * static_cast<Address>(n % 4),
                     static_cast<std::int16_t>(1 + n % 2));
}

}  // namespace

void FillItemEffects(const GameCatalogs& catalogs) {
  const int rows = std::min(f::kCount, static_cast<int>(catalogs.items.size()));
  for (int row = 0; row < rows; ++row) {
    const std::int32_t id = catalogs.items[static_cast<std::size_t>(row)].id;
    const Address record = layout::kItemTable + static_cast<Address>(row) * f::kStride;
    if (id / 1000 == kWeaponType) FillWeapon(record, id % 100);
    if (id / 1000 == kTreasureType) FillTreasure(record, id % 1000);
  }
}

}  // namespace sim
