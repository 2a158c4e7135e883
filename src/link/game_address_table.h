#pragma once

#include <cstdint>

class ProcessMemory;

// The game-mode word; 6 while a battle runs. Kept apart because the in-battle test needs it
// without a resolved table.
inline constexpr uint32_t kGameModeAddress = 0xDBD898;
inline constexpr int32_t kBattleGameMode = 6;
// The game's item parameter records, one per item catalog row: the inventory's entries, the
// equipment slots and the item page all point into this table.
inline constexpr uint32_t kItemRecordStride = 800;

// Where the supported build keeps the data the pages reach. Addresses are absolute: the
// build always loads at the same place. Most entries are constants; the derived ones are
// written as their relation to another entry, and the party list is a pointer the game
// keeps, read afresh on every resolution so that it follows the game within a tick.
struct GameAddressTable {
  // Code bytes patched by the level, item-count and menu-icon switches.
  uint32_t itemLimitPatch1 = 0;
  uint32_t menuIconPatch = 0;
  uint32_t itemLimitPatch2 = 0;
  uint32_t levelLimitPatch1 = 0;
  uint32_t levelLimitPatch2 = 0;
  uint32_t freeFlightSwitch = 0;
  uint32_t magicSwordAttack = 0;
  uint32_t roleConstantsTable = 0;
  uint32_t manualSaveSwitch = 0;
  uint32_t magicSwordElement = 0;
  uint32_t enemyTable = 0;
  uint32_t inventoryArea = 0;
  uint32_t monsterRegisterArea = 0;
  uint32_t skillTable = 0;
  uint32_t itemTable = 0;  // records of kItemRecordStride bytes, one per item catalog row
  uint32_t comboTable = 0;
  uint32_t gameContextPointer = 0;
  uint32_t infiltrationTime = 0;
  uint32_t partyList = 0;
  uint32_t boatPointer = 0;
  uint32_t gameClock = 0;
  uint32_t spiritBeadCounts = 0;
  uint32_t synthesisChances = 0;
  uint32_t memberRecords = 0;
  uint32_t memberEquipmentSlots = 0;
  uint32_t favourValues = 0;
  uint32_t memberSkillBlock = 0;
  uint32_t inventoryVector = 0;
  uint32_t monsterRegisterVector = 0;
  uint32_t partyPresenceFlags = 0;
  uint32_t actorRecords = 0;
  uint32_t leaderFlags = 0;
  uint32_t mapLayer = 0;
  uint32_t leaderIndex = 0;
  uint32_t partySite = 0;
  uint32_t outdoorMapObjects = 0;
  uint32_t monsterTable = 0;
  uint32_t indoorMapObjects = 0;
  uint32_t mapStateWord = 0;
  uint32_t storyProgress = 0;
  uint32_t appraisalSwitch = 0;
  uint32_t pawnshopInvestment = 0;
  uint32_t worldMapFlags = 0;
  uint32_t dialogLayout = 0;
  uint32_t currentDialogue = 0;
  uint32_t dialogueTime = 0;
  uint32_t gameMode = 0;
  uint32_t sceneContextPointer = 0;
  uint32_t synthesisTable = 0;
  uint32_t synthesisFlags = 0;
  uint32_t magicSwordUiFlag = 0;
  uint32_t swordFlyingUiFlag = 0;
  uint32_t reviveFlag = 0;    // 回魂
  uint32_t illusionFlag = 0;  // 幻境
  uint32_t effectVolumeRoot = 0;
  uint32_t musicVolumeRoot = 0;

  static constexpr int kEntryCount = 56;
};

// Fills every entry in table order; the party list goes through the game's pointer at
// game context pointer - 12 (a failed read leaves it at -1 + 0x17C, as the game would see).
void ResolveGameAddressTable(GameAddressTable& table, const ProcessMemory& memory, int32_t pid);
