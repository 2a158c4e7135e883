#pragma once

#include <string_view>

// Files compiled into the program as Qt resources: the catalog texts, the prompt sounds and
// the two reading texts.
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

// The reading pages' texts, UTF-8. The notes text holds the line {{HOTKEYS}} where the hotkey
// list goes.
inline constexpr const char* kGuideText = ":/texts/guide.txt";
inline constexpr const char* kNotesText = ":/texts/notes.txt";

// The whole file, valid for the life of the program; empty when there is no such file.
std::string_view FileBytes(const char* path);

}  // namespace embedded
