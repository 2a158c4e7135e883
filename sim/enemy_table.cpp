// The enemy table: the five members, then one record per enemy kind of the enemy model catalog.

#include <algorithm>
#include <cstdint>
#include <string_view>

#include "game_layout.h"
#include "game_memory.h"
#include "game_tables.h"

namespace sim {
namespace {

namespace f = layout::enemy_record;
using layout::Address;

// Descriptions in GBK.
constexpr std::string_view kMemberText =  // 同行的伙伴。
    "\xcd\xac\xd0\xd0\xb5\xc4\xbb\xef\xb0\xe9\xa1\xa3";
constexpr std::string_view kEnemyText =  // 出没于各地的敌人。
    "\xb3\xf6\xc3\xbb\xd3\xda\xb8\xf7\xb5\xd8\xb5\xc4\xb5\xd0\xc8\xcb\xa1\xa3";

enum Race { kHuman = 1, kDemon, kImmortal, kDeity, kGhost, kFiend };

// The catalog's model ids carry the race in millions; the members are human.
int RaceOf(std::int32_t model) {
  const int race = model / 1'000'000;
  return race >= kHuman && race <= kFiend ? race : kHuman;
}

// Ids by the catalogs' numbering: items by type in thousands, skills by kind in hundreds.
constexpr std::int32_t kRestoratives = 1000;
constexpr std::int32_t kOres = 5000;
constexpr std::int32_t kCorpses = 12000;
constexpr std::int32_t kFirstElementalArts = 1100;  // water; fire, thunder, wind, earth follow
constexpr std::int32_t kWondrousArts = 2100;
constexpr int kSpellRows = skill_rows::kLastSpell + 1;  // an enemy's arts come from these rows

void WriteAttributes(Address record, int race, int level) {
  const std::int32_t element = 10 + level;
  std::int32_t values[f::kAttributeCount] = {
      level,         80 + 45 * level, 40 + 12 * level, 30 + 10 * level, 10 + 4 * level,
      8 + 3 * level, 10 + 2 * level,  5 + level,       element,         element,
      element,       element,         element};
  // Each race leans to one element (the elements are stored water, fire, thunder, wind, earth).
  values[8 + (race - 1) % 5] += 20;
  for (int j = 0; j < f::kAttributeCount; ++j) {
    Poke<std::int32_t>(record + f::kAttributes + 4 * static_cast<Address>(j), values[j]);
  }
}

void WriteMagic(const GameCatalogs& catalogs, Address record, int index, int level) {
  // Immortals, deities, ghosts and fiends cast two elemental arts that grow with their level.
  const int art = 1 + std::min(level / 4, 19);
  for (int j = 0; j < 2; ++j) {
    const std::int32_t id = kFirstElementalArts + 100 * ((index + j) % 5) + art;
    Poke<std::int32_t>(record + f::kMagic + 4 * static_cast<Address>(j),
                       KnownId(catalogs.skills, kSpellRows, id));
    Poke<std::uint8_t>(record + f::kMagicLevels + static_cast<Address>(j),
                       static_cast<std::uint8_t>(std::min(level / 20, 3)));
  }
}

void WriteSpoils(const GameCatalogs& catalogs, Address record, int index, int level) {
  const int items = static_cast<int>(layout::item_record::kCount);
  Poke<std::int32_t>(record + f::kDropItem,
                     KnownId(catalogs.items, items, kRestoratives + 1 + index % 40));
  Poke<std::int32_t>(record + f::kDropCount, 1 + index % 3);
  Poke<std::int32_t>(record + f::kCorpseItem,
                     KnownId(catalogs.items, items, kCorpses + 1 + index % 32));
  Poke<std::int32_t>(record + f::kCorpseSpell,
                     KnownId(catalogs.skills, kSpellRows, kWondrousArts + 1 + index % 20));
  Poke<std::int32_t>(record + f::kCorpseChance, 10 + index % 50);
  Poke<std::int32_t>(record + f::kStolenItem,
                     KnownId(catalogs.items, items, kOres + 1 + index % 25));
  Poke<std::int16_t>(record + f::kStolenCount, 1);
  Poke<std::int16_t>(record + f::kMoney, static_cast<std::int16_t>(20 + 10 * level));
  Poke<std::int32_t>(record + f::kExperience, 10 * level + level * level);
}

void FillEnemy(const GameCatalogs& catalogs, int index) {
  const CatalogRow& model = catalogs.enemy_models[index];
  const Address record = layout::kEnemyTable + static_cast<Address>(index) * f::kStride;
  const bool member = index < f::kMemberRecords;
  const int race = member ? kHuman : RaceOf(model.id);
  const int level = member ? 12 : 1 + (index - f::kMemberRecords) / 2;

  // The code: a member's role id; for an enemy kind the id the monster register knows it by.
  const int monster_row = index - f::kMemberRecords;
  const std::int32_t code = member ? layout::kMemberRoleIds[index]
                            : monster_row < static_cast<int>(catalogs.monsters.size())
                                ? catalogs.monsters[monster_row].id
                                : 0;
  Poke<std::int32_t>(record - f::kCodeBeforeRecord, code);
  Poke<std::int16_t>(record + f::kRace, static_cast<std::int16_t>(race));
  PokeText(record + f::kDescription, member ? kMemberText : kEnemyText, f::kDescriptionWidth);
  Poke<std::int32_t>(record + f::kModel, model.id);
  PokeText(record + f::kName, model.name, f::kNameWidth);
  WriteAttributes(record, race, level);
  Poke<std::int32_t>(record + f::kAttackMode, 900 + index % 29);
  Poke<std::int32_t>(record + f::kQiGain, 5 + level / 4);
  if (member) return;

  // Deities start with raised attack, some fiends with lowered speed; ghosts start hidden (隐,
  // the last status) and, like fiends, shrug off poison.
  const Address attack_buff = 0;
  const Address speed_buff = 3;
  if (race == kDeity) Poke<std::int16_t>(record + f::kBuffs + 2 * attack_buff, 1);
  if (race == kFiend && index % 3 == 0)
    Poke<std::int16_t>(record + f::kBuffs + 2 * speed_buff, 256);
  if (race == kGhost) Poke<std::uint8_t>(record + f::kStatuses + 9, 1);
  Poke<std::uint8_t>(record + f::kPoisonImmunity, race == kGhost || race == kFiend ? 1 : 0);
  if (race >= kImmortal) WriteMagic(catalogs, record, index, level);
  WriteSpoils(catalogs, record, index, level);
}

}  // namespace

void FillEnemyTable(const GameCatalogs& catalogs) {
  const int rows = std::min(f::kCount, static_cast<int>(catalogs.enemy_models.size()));
  for (int index = 0; index < rows; ++index) FillEnemy(catalogs, index);
}

}  // namespace sim
