// The skill table (one record per skill catalog row 0..186) and the combo table (one record per
// combo row of the skill catalog).

#include <algorithm>
#include <array>
#include <cstdint>
#include <string_view>

#include "game_layout.h"
#include "game_memory.h"
#include "game_tables.h"

namespace sim {
namespace {

using layout::Address;

// The catalog numbers its skills by kind in hundreds, then a running number: 1 martial arts,
// 11..15 the water, fire, thunder, wind and earth arts, 21 wondrous arts, 31 dual-element arts.
enum SkillKind {
  kMartial = 1,
  kWater = 11,
  kFire = 12,
  kThunder = 13,
  kWind = 14,
  kEarth = 15,
  kWondrous = 21,
  kDual = 31,
};

int KindOf(std::int32_t id) {
  return id / 100;
}
int RunningNumber(std::int32_t id) {
  return id % 100;
}
bool IsElemental(int kind) {
  return kind >= kWater && kind <= kEarth;
}

// Attribute indices of the skill and combo records (精 气 神 武 防 速 运 水 火 风 雷 土).
constexpr Address kJing = 0;
// States of the skill record (风毒 雷毒 水毒 火毒 土毒, the eight raises and lowers, then 定 ...).
constexpr Address kPoisonStates = 5;
constexpr Address kFixedState = 13;  // 定

// The special codes the game knows for a skill, 0 the usual behaviour.
constexpr std::array<std::uint8_t, 13> kSpecialCodes = {0,  1,  16, 17, 18, 19, 25,
                                                        26, 27, 28, 29, 30, 31};

// Descriptions in GBK.
constexpr std::string_view kMartialText =  // 以武艺攻击敌人的绝技。
    "\xd2\xd4\xce\xe4\xd2\xd5\xb9\xa5\xbb\xf7\xb5\xd0\xc8\xcb\xb5\xc4\xbe\xf8\xbc\xbc\xa1\xa3";
constexpr std::string_view kElementalText =  // 借五行之力攻击敌人的仙术。
    "\xbd\xe8\xce\xe5\xd0\xd0\xd6\xae\xc1\xa6\xb9\xa5\xbb\xf7\xb5\xd0\xc8\xcb\xb5\xc4\xcf\xc9"
    "\xca\xf5\xa1\xa3";
constexpr std::string_view kWondrousText =  // 辅助同伴的奇妙仙术。
    "\xb8\xa8\xd6\xfa\xcd\xac\xb0\xe9\xb5\xc4\xc6\xe6\xc3\xee\xcf\xc9\xca\xf5\xa1\xa3";
constexpr std::string_view kDualText =  // 两系合一的强力仙术。
    "\xc1\xbd\xcf\xb5\xba\xcf\xd2\xbb\xb5\xc4\xc7\xbf\xc1\xa6\xcf\xc9\xca\xf5\xa1\xa3";
constexpr std::string_view kComboText =  // 队员合力施展的招式。
    "\xb6\xd3\xd4\xb1\xba\xcf\xc1\xa6\xca\xa9\xd5\xb9\xb5\xc4\xd5\xd0\xca\xbd\xa1\xa3";

std::string_view Description(int kind) {
  if (kind == kMartial) return kMartialText;
  if (IsElemental(kind)) return kElementalText;
  if (kind == kDual) return kDualText;
  return kWondrousText;
}

// The id of the skill of that kind and running number among the table's rows, 0 when none.
std::int32_t SkillId(const GameCatalogs& catalogs, int kind, int n) {
  return KnownId(catalogs.skills, layout::skill_record::kCount, kind * 100 + n);
}

template <typename T>
void PokeAt(Address record, Address field, T value) {
  Poke<T>(record + field, value);
}

void WriteUsers(Address name, const CatalogRow& skill) {
  namespace f = layout::skill_record;
  const int kind = KindOf(skill.id);
  const int n = RunningNumber(skill.id);
  for (int member = 0; member < layout::kMemberCount; ++member) {
    bool usable = kind == kWondrous || kind == kDual;
    if (kind == kMartial) usable = member == (n - 1) % layout::kMemberCount;
    // Each element suits two members.
    if (IsElemental(kind)) {
      const int element = kind - kWater;
      usable = member == element || member == (element + 2) % layout::kMemberCount;
    }
    // A row with a remark is kept from the members (enemy-only arts and the one not to enable).
    if (!skill.rest.empty()) usable = false;
    PokeAt<std::uint8_t>(name, f::kUsableBy + static_cast<Address>(member), usable ? 1 : 0);
  }
}

std::uint8_t Range(int kind, int n) {
  if (kind == kMartial) return 3;                                     // one enemy
  if (IsElemental(kind)) return n % 4 == 0 ? 4 : n % 4 == 2 ? 5 : 0;  // all, a row, one enemy
  if (kind == kDual) return 4;
  return n % 2 == 1 ? 1 : 2;  // wondrous arts: one ally or all allies
}

// Water and thunder arts lead, with a fire or wind art of the same number, to a dual art.
void WriteDualRule(const GameCatalogs& catalogs, Address name, int kind, int n) {
  namespace f = layout::skill_record;
  int partner_kind = 0;
  int dual_number = 0;
  if (kind == kWater) {
    partner_kind = kFire;
    dual_number = n;
  } else if (kind == kThunder) {
    partner_kind = kWind;
    dual_number = 14 + n;
  }
  if (partner_kind == 0 || n > 14) return;
  const std::int32_t partner = SkillId(catalogs, partner_kind, n);
  const std::int32_t dual = SkillId(catalogs, kDual, dual_number);
  if (partner == 0 || dual == 0) return;
  PokeAt<std::int32_t>(name, f::kDualResults, dual);
  PokeAt<std::int32_t>(name, f::kDualPartners, partner);
  PokeAt<std::uint8_t>(name, f::kDualPartnerLevels, 3);
  PokeAt<std::uint8_t>(name, f::kDualOwnLevels, 3);
  PokeAt<std::uint8_t>(name, f::kDualMemberLevels, static_cast<std::uint8_t>(20 + n));
}

void FillSkill(const GameCatalogs& catalogs, int row) {
  namespace f = layout::skill_record;
  const CatalogRow& skill = catalogs.skills[row];
  const Address name = layout::kSkillTable + static_cast<Address>(row) * f::kStride;
  const int kind = KindOf(skill.id);
  const int n = RunningNumber(skill.id);

  Poke<std::int32_t>(name - f::kIdBeforeName, skill.id);
  PokeText(name + f::kName, skill.name, f::kNameWidth);
  PokeText(name + f::kDescription, Description(kind), f::kDescriptionWidth);
  WriteUsers(name, skill);
  PokeAt<std::uint8_t>(name, f::kRange, Range(kind, n));
  const bool special = kind == kMartial && n < static_cast<int>(kSpecialCodes.size());
  PokeAt<std::uint8_t>(name, f::kSpecial, special ? kSpecialCodes[n] : 0);

  // Attacks take 精 from their target, wondrous arts give it back (every third one a percentage).
  std::int16_t jing = 0;
  if (kind == kMartial) jing = static_cast<std::int16_t>(-(40 + 15 * n));
  if (IsElemental(kind)) jing = static_cast<std::int16_t>(-(60 + 20 * n));
  if (kind == kDual) jing = static_cast<std::int16_t>(-(200 + 30 * n));
  if (kind == kWondrous) jing = static_cast<std::int16_t>(n % 3 == 0 ? 3 * n : 50 * n);
  PokeAt<std::uint8_t>(name, f::kAmountKinds + kJing, kind == kWondrous && n % 3 == 0 ? 1 : 0);
  PokeAt<std::int16_t>(name, f::kAmounts + 2 * kJing, jing);
  // Every fifth wondrous art removes the five poisons; every sixth martial art adds 定.
  if (kind == kWondrous && n % 5 == 0) {
    for (Address poison = 0; poison < kPoisonStates; ++poison) {
      PokeAt<std::int16_t>(name, f::kStateActions + 2 * poison, 2);
    }
  }
  if (kind == kMartial && n % 6 == 0)
    PokeAt<std::int16_t>(name, f::kStateActions + 2 * kFixedState, 1);

  PokeAt<std::int32_t>(name, f::kQiCost, kind == kMartial ? 10 + 2 * n : kind == kDual ? 10 : 0);
  PokeAt<std::int32_t>(name, f::kShenCost,
                       IsElemental(kind)   ? 8 + 3 * n
                       : kind == kWondrous ? 5 + 2 * n
                       : kind == kDual     ? 30 + 3 * n
                                           : 0);
  PokeAt<std::int32_t>(name, f::kMoneyCost, kind == kWondrous && n % 10 == 0 ? 50 * n : 0);

  const auto uses = static_cast<std::uint8_t>(10 + n % 10);
  PokeAt<std::uint8_t>(name, f::kUsesForLevel2, uses);
  PokeAt<std::uint8_t>(name, f::kUsesForLevel2 + 1, static_cast<std::uint8_t>(3 * uses));
  PokeAt<std::uint8_t>(name, f::kUsesForLevel2 + 2, static_cast<std::uint8_t>(6 * uses));
  // A skill leads to the next one of its kind.
  const std::int32_t next = SkillId(catalogs, kind, n + 1);
  if (next != 0) {
    PokeAt<std::uint8_t>(name, f::kNextMemberLevel, static_cast<std::uint8_t>(5 + 3 * n));
    PokeAt<std::uint8_t>(name, f::kNextSkillLevel, 2);
    PokeAt<std::int32_t>(name, f::kNextSkill, next);
  }
  WriteDualRule(catalogs, name, kind, n);
}

void FillCombo(const GameCatalogs& catalogs, int k) {
  namespace f = layout::combo_record;
  const CatalogRow& combo = catalogs.skills[skill_rows::kFirstCombo + k];
  const Address record = layout::kComboTable + static_cast<Address>(k) * f::kStride;

  PokeText(record + f::kName, combo.name, f::kNameWidth);
  Poke<std::int32_t>(record + f::kCode, combo.id);
  // Two members act together, three in the later combos; the other rows stay empty (role 0,
  // position 0, no weapon, no condition).
  const int members = k < 5 ? 2 : 3;
  for (int r = 0; r < f::kRows; ++r) {
    const auto row = static_cast<Address>(r);
    const bool taken = r < members;
    const int member = (k + r) % layout::kMemberCount;
    PokeAt<std::int32_t>(record, f::kParticipants + 4 * row,
                         taken ? layout::kMemberRoleIds[member] : 0);
    const int position = k >= 8 ? 7 : 1 + (k + r) % 5;  // an element, or anywhere
    PokeAt<std::uint8_t>(record, f::kPositions + row,
                         taken ? static_cast<std::uint8_t>(position) : 0);
    const bool armed = taken && k % 3 == 0;  // the member's own kind of weapon
    PokeAt<std::uint8_t>(record, f::kWeapons + row,
                         armed ? static_cast<std::uint8_t>(member + 1) : 0);
    const std::int32_t any_condition = 27;
    PokeAt<std::int32_t>(record, f::kConditions + 4 * row, k == 9 && r == 0 ? any_condition : -1);
  }
  // The martial art of the same number sets the combo off.
  PokeAt<std::int32_t>(record, f::kTriggerSkill, SkillId(catalogs, kMartial, k + 1));
  PokeText(record + f::kDescription, kComboText, f::kDescriptionWidth);
  PokeAt<std::uint8_t>(record, f::kRange, k % 2 == 1 ? 3 : 2);  // all enemies or one enemy
  PokeAt<std::int16_t>(record, f::kAmounts + 2 * kJing, static_cast<std::int16_t>(-(300 + 80 * k)));
}

}  // namespace

void FillSkillTable(const GameCatalogs& catalogs) {
  const int rows = std::min(layout::skill_record::kCount, static_cast<int>(catalogs.skills.size()));
  for (int row = 0; row < rows; ++row) FillSkill(catalogs, row);
}

void FillComboTable(const GameCatalogs& catalogs) {
  const int rows = std::min(layout::combo_record::kCount,
                            static_cast<int>(catalogs.skills.size()) - skill_rows::kFirstCombo);
  for (int k = 0; k < rows; ++k) FillCombo(catalogs, k);
}

}  // namespace sim
