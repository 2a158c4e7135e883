#pragma once

#include <string_view>

// Files compiled into the program as Qt resources: the catalog texts and the prompt sounds.
// They are fixed data of the program; nothing is read from disk at run time.
namespace embedded {

inline constexpr const char* kItemCatalog = ":/catalogs/item_catalog.txt";
inline constexpr const char* kItemModelCatalog = ":/catalogs/item_model_catalog.txt";
inline constexpr const char* kSkillCatalog = ":/catalogs/skill_catalog.txt";
inline constexpr const char* kSkillListCatalog = ":/catalogs/skill_list_catalog.txt";
inline constexpr const char* kEnemyModelCatalog = ":/catalogs/enemy_model_catalog.txt";
inline constexpr const char* kStoryPointCatalog = ":/catalogs/story_point_catalog.txt";
inline constexpr const char* kSideStoryCatalog = ":/catalogs/side_story_catalog.txt";
inline constexpr const char* kWorldPlaceCatalog = ":/catalogs/world_place_catalog.txt";
inline constexpr const char* kMonsterCatalog = ":/catalogs/monster_catalog.txt";

inline constexpr const char* kPromptOnSound = ":/sounds/prompt_on.wav";
inline constexpr const char* kPromptOffSound = ":/sounds/prompt_off.wav";

// The whole file, valid for the life of the program; empty when there is no such file.
std::string_view FileBytes(const char* path);

}  // namespace embedded
