#pragma once

#include "data/embedded_files.h"
#include "shell/catalog.h"

// Where each catalog is compiled in and how its rows are read (byte columns from 1).
struct CatalogSource {
  const char* path;
  CatalogLayout layout;
};

namespace catalogs {

// Five-digit item id, name, then a description and "$" attribute summary from byte 25.
// Row r owns the game's item record r; the last row is the no-item row with id 0.
inline constexpr CatalogSource kItems{embedded::kItemCatalog, {409, {1, 6}, {10, 23}}};
// Nine-digit model number and a model name of at most 10 bytes; row r is item row r's model.
inline constexpr CatalogSource kItemModels{embedded::kItemModelCatalog, {408, {1, 10}, {14, 23}}};
// Four-digit skill id and name; some rows carry a remark after byte 18.
inline constexpr CatalogSource kSkills{embedded::kSkillCatalog, {222, {1, 6}, {7, 18}}};
// The skill catalog's first 187 rows, the game's skill records, without remarks.
inline constexpr CatalogSource kSkillList{embedded::kSkillListCatalog, {187, {1, 6}, {7, 18}}};
// Seven-digit model id and a name; the first five rows are the party members (model 0).
inline constexpr CatalogSource kEnemyModels{embedded::kEnemyModelCatalog, {167, {1, 8}, {8, 107}}};
// Six-digit story code and its description, codes ascending.
inline constexpr CatalogSource kStoryPoints{embedded::kStoryPointCatalog, {136, {1, 6}, {10, 59}}};
// One digit, the side story's number of stages, and its description.
inline constexpr CatalogSource kSideStories{embedded::kSideStoryCatalog, {52, {1, 1}, {2, 51}}};
// The place name padded with full-width blanks to exactly 10 bytes, kept as it is; no id.
inline constexpr CatalogSource kWorldPlaces{embedded::kWorldPlaceCatalog, {38, {}, {1, 10}, false}};
// Three- or four-digit monster id and name: the monster register's entries.
inline constexpr CatalogSource kMonsters{embedded::kMonsterCatalog, {162, {1, 8}, {8, 107}}};

// Rows with a meaning of their own.
inline constexpr int kNoItemRow = 408;
inline constexpr int kNoSkillRow = 187;
inline constexpr int kFirstMagicSwordSkillRow = 188;  // 188-211 magic-sword skills
inline constexpr int kFirstComboRow = 212;            // 212-221 combo techniques
inline constexpr int kMemberModelRows = 5;            // enemy model rows 0-4

}  // namespace catalogs

// The catalog compiled in at that source.
Catalog LoadCatalog(const CatalogSource& source);
