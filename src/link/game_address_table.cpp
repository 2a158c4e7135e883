/*
 * Fills the address table for the one supported build. Most entries are fixed numbers and some are
 * offsets from an entry assigned earlier, so the order of the assignments matters. Only the party
 * list needs the game's memory, which is why a process id is passed in.
 */
#include "link/game_address_table.h"

#include "link/process_memory.h"

namespace {
// The party-list pointer sits 12 bytes before the game context pointer; the list's leader
// reference is 0x17C into the block it points at.
constexpr uint32_t kPartyListPointerBack = 12;
constexpr uint32_t kPartyListLeaderField = 0x17C;
}  // namespace

void ResolveGameAddressTable(GameAddressTable& t, const ProcessMemory& memory, int32_t pid) {
  t.itemLimitPatch1 = 0x40CF40;
  t.menuIconPatch = 0x452702;
  t.itemLimitPatch2 = 0x47061C;
  t.levelLimitPatch1 = 0x49DEF6;
  t.levelLimitPatch2 = 0x4A346F;
  // The switch lies 4 bytes into the place named by the constant, at 0x4AE664.
  t.freeFlightSwitch = 0x4AE660 + 4;
  t.magicSwordAttack = 0x58615C;
  t.roleConstantsTable = 0x58B260;
  t.manualSaveSwitch = 0x5CEFA9;
  t.magicSwordElement = 0x5D0750;
  t.enemyTable = 0x975F7C;
  t.inventoryArea = 0x999B00;
  // 0x999B00 + 0x1500 = 0x99B000.
  t.monsterRegisterArea = t.inventoryArea + 0x1500;
  t.skillTable = 0x99F934;
  t.itemTable = 0x9D73B8;
  t.comboTable = 0xA38E38;
  t.gameContextPointer = 0xBFDA74;
  t.infiltrationTime = t.gameContextPointer - 0x1C;
  // The pointer is read at 0xBFDA74 - 12 = 0xBFDA68. The cast to unsigned makes the sum wrap: a
  // failed read of -1 ends as 0x17B, and a null pointer as 0x17C, so neither result is a usable
  // address.
  t.partyList =
      static_cast<uint32_t>(memory.ReadInt32(pid, t.gameContextPointer - kPartyListPointerBack)) +
      kPartyListLeaderField;
  t.boatPointer = t.gameContextPointer + 0x10;
  t.gameClock = t.gameContextPointer + 0x2C;
  t.spiritBeadCounts = 0xBFDB71;
  t.synthesisChances = 0xC01FB0;
  t.memberRecords = 0xC04618;
  t.memberEquipmentSlots = t.memberRecords + 0xDC;
  // This block lies before the member records, at 0xC04334.
  t.favourValues = t.memberRecords - 0x2E4;
  t.memberSkillBlock = 0xC047A8;
  t.inventoryVector = 0xC05F34;
  t.monsterRegisterVector = t.inventoryVector - 0x10;
  t.partyPresenceFlags = t.inventoryVector + 0x24;
  t.actorRecords = t.inventoryVector + 0x30;
  t.leaderFlags = t.inventoryVector + 0x2A4;
  // Derived in two steps: 0xC05F34 + 0x2A4 = 0xC061D8, less 4 is 0xC061D4. Changing
  // inventoryVector therefore moves this entry too.
  t.mapLayer = t.leaderFlags - 4;
  t.leaderIndex = 0xC10CC8;
  t.partySite = 0xC116EC;
  t.outdoorMapObjects = 0xC21318;
  t.monsterTable = 0xC30344;
  t.indoorMapObjects = 0xC9A77C;
  t.mapStateWord = 0xD8BBEC;
  t.storyProgress = 0xD8E470;
  t.appraisalSwitch = 0xD92785;
  t.pawnshopInvestment = t.appraisalSwitch + 3;
  t.worldMapFlags = 0xDBA014;
  t.dialogLayout = 0xDBAF20;
  t.currentDialogue = 0xDBB1B8;
  t.dialogueTime = 0xDBB35C;
  t.gameMode = kGameModeAddress;
  // Needs gameMode from the line before; gives 0xDBD894.
  t.sceneContextPointer = t.gameMode - 4;
  t.synthesisTable = 0xDC0DE4;
  t.synthesisFlags = 0xDE5220;
  t.magicSwordUiFlag = 0xDE5F92;
  t.swordFlyingUiFlag = 0xDE625A;
  t.reviveFlag = 0xDE6CD8;
  t.illusionFlag = 0xDE8B40;
  t.effectVolumeRoot = 0x1012B988;
  t.musicVolumeRoot = 0x21152C14;
}
