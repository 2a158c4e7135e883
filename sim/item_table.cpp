// The item parameter table: one record per item catalog row, in catalog order.

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <string_view>
#include <vector>

#include "game_layout.h"
#include "game_memory.h"
#include "game_tables.h"

namespace sim {
namespace {

namespace f = layout::item_record;
using layout::Address;

// The catalog numbers its items by type: the type (1..12) in thousands and a running number;
// weapons carry their kind (1..7) in hundreds.
enum ItemType {
  kRestorative = 1,
  kHiddenWeapon,
  kTreasure,
  kAntique,
  kOre,
  kStoryItem,
  kArmour,
  kHeadwear,
  kShoes,
  kAccessory,
  kWeapon,
  kCorpse,
};
constexpr int kTypeCount = 12;

// 0 for an id outside the twelve types.
int TypeOf(std::int32_t id) {
  const int type = id / 1000;
  return type >= 1 && type <= kTypeCount ? type : 0;
}
// 0 for anything but a weapon of the seven kinds.
int WeaponKindOf(std::int32_t id) {
  const int kind = id / 100 % 10;
  return TypeOf(id) == kWeapon && kind >= 1 && kind <= 7 ? kind : 0;
}
int RunningNumber(std::int32_t id) {
  return TypeOf(id) == kWeapon ? id % 100 : id % 1000;
}

// Price of the first item of each type; later ones cost that much more each. Antiques and story
// items have no shop price (an antique's worth is its value field).
constexpr std::array<std::int32_t, kTypeCount + 1> kBasePrice = {0,   30,  60,  500, 0,   80, 0,
                                                                 150, 120, 100, 240, 300, 20};

// The special code of each weapon kind (1..7: spear, sword, staff, blade, bow, wheel, sickle):
// 22 blades and sickles, 23 spears and staves, 24 bows, wheels and swords.
constexpr std::array<std::uint8_t, 8> kWeaponSpecial = {0, 23, 24, 23, 22, 24, 24, 22};

// The attributes in the record's order, as the two GBK bytes of their one-character names in the
// catalog's attribute summaries: 精 气 神 武 防 运 速 水 火 风 雷 土.
constexpr std::array<std::string_view, f::kAttributeCount> kAttributeNames = {
    "\xbe\xab", "\xc6\xf8", "\xc9\xf1", "\xce\xe4", "\xb7\xc0", "\xd4\xcb",
    "\xcb\xd9", "\xcb\xae", "\xbb\xf0", "\xb7\xe7", "\xc0\xd7", "\xcd\xc1"};
constexpr int kFirstElement = 7;  // 水; the five elements close the list, as in the flag bytes

struct Amount {
  int attribute;
  std::int16_t value;
  bool percent;
};

// The amounts of an item description's attribute summary: after "$", blank-separated tokens of
// an attribute name, a signed number and "%" for a percentage.
std::vector<Amount> SummaryAmounts(std::string_view description) {
  std::vector<Amount> amounts;
  const std::size_t dollar = description.find('$');
  if (dollar == std::string_view::npos) return amounts;
  std::string_view summary = description.substr(dollar + 1);
  while (!summary.empty()) {
    const std::size_t blank = summary.find(' ');
    std::string_view token = summary.substr(0, blank);
    summary.remove_prefix(blank == std::string_view::npos ? summary.size() : blank + 1);
    if (token.size() < 3) continue;
    int attribute = 0;
    while (attribute < f::kAttributeCount && token.substr(0, 2) != kAttributeNames[attribute]) {
      ++attribute;
    }
    if (attribute == f::kAttributeCount) continue;
    token.remove_prefix(2);
    const bool percent = token.back() == '%';
    if (percent) token.remove_suffix(1);
    if (!token.empty() && token.front() == '+') token.remove_prefix(1);
    std::int16_t value = 0;
    const auto [end, failure] = std::from_chars(token.data(), token.data() + token.size(), value);
    if (failure != std::errc() || end != token.data() + token.size()) continue;
    amounts.push_back({attribute, value, percent});
  }
  return amounts;
}

// The ids of the table's items of one type, in table order.
std::vector<std::int32_t> IdsOfType(const GameCatalogs& catalogs, int rows, int type) {
  std::vector<std::int32_t> ids;
  for (int r = 0; r < rows; ++r) {
    if (TypeOf(catalogs.items[r].id) == type) ids.push_back(catalogs.items[r].id);
  }
  return ids;
}

void WriteUsers(Address record, int type, int weapon_kind) {
  for (int member = 0; member < 5; ++member) {
    bool usable = false;
    switch (type) {
      case kRestorative:
      case kHiddenWeapon:
      case kTreasure:
      case kArmour:
      case kHeadwear:
      case kShoes:
      case kAccessory:
        usable = true;
        break;
      case kWeapon:  // each kind of weapon suits one member
        usable = member == (weapon_kind - 1) % 5;
        break;
      default:
        break;
    }
    Poke<std::uint8_t>(record + f::kUsableBy + static_cast<Address>(member), usable ? 1 : 0);
  }
}

std::uint8_t SpecialCode(int type, int n, int weapon_kind) {
  switch (type) {
    case kRestorative:
    case kTreasure:
    case kHiddenWeapon:  // 1 curse, 2 flight for hidden weapons; 1..15 for the others
      return n % 10 == 0 ? static_cast<std::uint8_t>(n / 10) : 0;
    case kWeapon:
      return kWeaponSpecial[weapon_kind];
    case kAccessory:  // 20..24
      return n % 8 == 0 ? static_cast<std::uint8_t>(19 + n / 8) : 0;
    case kArmour:
      return n % 10 == 0 ? 32 : 0;
    default:
      return 0;
  }
}

std::uint8_t Range(int type) {
  switch (type) {
    case kRestorative:
    case kTreasure:
      return 1;  // one of the party
    case kHiddenWeapon:
      return 3;  // one enemy
    default:
      return 0;
  }
}

void FillItem(const GameCatalogs& catalogs, int row, const std::vector<std::int32_t>& ores,
              const std::vector<std::int32_t>& weapons) {
  const CatalogRow& item = catalogs.items[row];
  const Address record = layout::kItemTable + static_cast<Address>(row) * f::kStride;
  const int type = TypeOf(item.id);
  const int n = RunningNumber(item.id);
  const int weapon_kind = WeaponKindOf(item.id);

  Poke<std::int32_t>(record + f::kId, item.id);
  PokeText(record + f::kName, item.name, f::kNameWidth);
  Poke<std::int32_t>(record + f::kModel, catalogs.item_models[row].id);
  PokeText(record + f::kDescription, item.rest, f::kDescriptionWidth);
  const std::int32_t value = type == kAntique ? 800 * n : 0;
  Poke<std::int32_t>(record + f::kPrice, type == kAntique ? value / 2 : kBasePrice[type] * n);
  Poke<std::int32_t>(record + f::kAntiqueValue, value);
  Poke<std::uint8_t>(record + f::kType, static_cast<std::uint8_t>(type));
  Poke<std::uint8_t>(record + f::kWeaponKind, static_cast<std::uint8_t>(weapon_kind));
  WriteUsers(record, type, weapon_kind);
  Poke<std::uint8_t>(record + f::kSpecial, SpecialCode(type, n, weapon_kind));
  Poke<std::uint8_t>(record + f::kRange, Range(type));

  // The summary shown in the catalog is what the record's amounts hold; an element amount also
  // marks the item as of that element.
  for (const Amount& amount : SummaryAmounts(item.rest)) {
    const auto a = static_cast<Address>(amount.attribute);
    Poke<std::uint8_t>(record + f::kAmountKinds + a, amount.percent ? 1 : 0);
    Poke<std::int16_t>(record + f::kAmounts + 2 * a, amount.value);
    if (amount.attribute >= kFirstElement) {
      Poke<std::uint8_t>(record + f::kElements + a - kFirstElement, 1);
    }
  }

  // Every fifth restorative cures one of the five poisons; every fifth hidden weapon inflicts one.
  if ((type == kRestorative || type == kHiddenWeapon) && n % 5 == 0) {
    const auto poison = static_cast<Address>((n / 5 - 1) % 5);
    Poke<std::int16_t>(record + f::kConditionEffects + 2 * poison, type == kRestorative ? 2 : 1);
  }
  if (type == kWeapon) {
    Poke<std::int16_t>(record + f::kCombo, static_cast<std::int16_t>(1 + n / 4));
    Poke<std::int16_t>(record + f::kCritical, static_cast<std::int16_t>(2 * n));
  }
  // A corpse goes into synthesis with an ore and gives a weapon.
  if (type == kCorpse && !ores.empty() && !weapons.empty()) {
    Poke<std::int32_t>(record + f::kRecipeAddend, ores[(n - 1) % ores.size()]);
    Poke<std::int32_t>(record + f::kRecipeResult, weapons[(n - 1) % weapons.size()]);
    Poke<std::int32_t>(record + f::kRecipePrice, 100 + 50 * n);
  }
}

}  // namespace

void FillItemTable(const GameCatalogs& catalogs) {
  const int rows = std::min({f::kCount, static_cast<int>(catalogs.items.size()),
                             static_cast<int>(catalogs.item_models.size())});
  const std::vector<std::int32_t> ores = IdsOfType(catalogs, rows, kOre);
  const std::vector<std::int32_t> weapons = IdsOfType(catalogs, rows, kWeapon);
  for (int row = 0; row < rows; ++row) FillItem(catalogs, row, ores, weapons);
}

}  // namespace sim
