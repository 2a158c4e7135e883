// Where the supported game build (version text "V1.04") keeps its state, written down for the
// simulated game. Every address is an absolute address of that 32-bit build; the simulated game is
// a 64-bit program that maps the same addresses so that a reader from outside finds the same
// values at the same places. This file is the simulated game's own reading of the game's layout
// and shares nothing with the editor's sources.
#pragma once

#include <cstdint>

namespace sim::layout {

using Address = std::uint32_t;

// ---------------------------------------------------------------------------------------------
// Memory the simulated game maps. Only these ranges are taken, and all of them can be had with
// MAP_FIXED_NOREPLACE in an ordinary process on the build and test machines.

// The executable image: code first, then the image's own data from the page of the version text
// on. The code pages are read+execute only, as in the game, so that writes to code must go the
// way the editor's code patches go (through /proc/PID/mem).
inline constexpr Address kImageBegin = 0x400000;
inline constexpr Address kImageCodeEnd = 0x583000;  // the page holding the version text
inline constexpr Address kImageEnd = 0x600000;
// The game's large static data: tables, records, the game context and the scene state.
inline constexpr Address kStaticDataBegin = 0x975000;
inline constexpr Address kStaticDataEnd = 0xE00000;
// Two lone pages far up that hold the roots of the sound engine's volume objects.
inline constexpr Address kEffectVolumePage = 0x1012B000;
inline constexpr Address kMusicVolumePage = 0x21152000;
inline constexpr Address kPageSize = 0x1000;

// ---------------------------------------------------------------------------------------------
// Version text: zero-terminated ASCII; the supported build reads "V1.04".
inline constexpr Address kVersionText = 0x583754;
inline constexpr const char* kSupportedVersion = "V1.04";
// Room kept for a version text given on the command line, terminator included.
inline constexpr int kVersionTextCapacity = 64;

// ---------------------------------------------------------------------------------------------
// Operands inside the game's code that the editor rewrites. Each is the operand of a compare or
// load instruction; the bytes in front of it are that instruction's opcode.
inline constexpr Address kItemLimitPatch1 = 0x40CF40;   // byte limit, then an int32 limit at +4
inline constexpr Address kMenuIconPatch = 0x452702;     // load instruction, int32 address at +1
inline constexpr Address kItemLimitPatch2 = 0x47061C;   // int32 item-count limit
inline constexpr Address kLevelLimitPatch1 = 0x49DEF6;  // byte level limit, another at +9
inline constexpr Address kLevelLimitPatch2 = 0x4A346F;  // byte level limit
inline constexpr std::uint8_t kOriginalLimit = 99;      // the game's own item and level limit

// Byte inside the code image: 1 = flying on the sword allowed in dungeons, 2 = normal.
inline constexpr Address kFreeFlightSwitch = 0x4AE664;

// ---------------------------------------------------------------------------------------------
// Image data after the version text.
inline constexpr Address kMagicSwordAttack = 0x58615C;  // int32
// 24 movement constants of 20 bytes each; constant k (1..24) is the float at the start of entry
// k - 1.
inline constexpr Address kRoleConstants = 0x58B260;
inline constexpr Address kRoleConstantStride = 0x14;
inline constexpr int kRoleConstantCount = 24;
inline constexpr Address kManualSaveSwitch = 0x5CEFA9;   // byte; 1 asks the game to save
inline constexpr Address kMagicSwordElement = 0x5D0750;  // byte; element 0..4

// ---------------------------------------------------------------------------------------------
// Game tables in the static data (filled by later work where marked).
inline constexpr Address kEnemyTable = 0x975F7C;           // enemy definitions (later)
inline constexpr Address kInventoryArea = 0x999B00;        // inventory entries (later)
inline constexpr Address kMonsterRegisterArea = 0x99B000;  // inventory area + 0x1500 (later)
inline constexpr Address kSkillTable = 0x99F934;           // skill definitions (later)
inline constexpr Address kItemTable = 0x9D73B8;            // 408 item records of 800 bytes (later)
inline constexpr Address kComboTable = 0xA38E38;           // combo techniques (later)

// ---------------------------------------------------------------------------------------------
// The game context and its neighbours. The word at kGameContextPointer holds the address of the
// game context C; C + 0x10 holds the battle data pointer P.
inline constexpr Address kInfiltrationTime = 0xBFDA58;  // float
inline constexpr Address kPartyListPointer = 0xBFDA68;  // address of the party list object
inline constexpr Address kGameContextPointer = 0xBFDA74;
inline constexpr Address kBoatPointer = 0xBFDA84;
inline constexpr Address kGameClock = 0xBFDAA0;                   // float, play time in seconds
inline constexpr Address kSnowFlag = kGameContextPointer - 0x34;  // byte
inline constexpr Address kRainFlag = kGameContextPointer - 0x33;  // byte
// Remaining uses of the seven spirit beads, one byte each.
inline constexpr Address kSpiritBeads = 0xBFDB71;
inline constexpr int kSpiritBeadCount = 7;

inline constexpr Address kSynthesisChances = 0xC01FB0;

namespace game_context {
inline constexpr Address kActionGaugeOwner = 0xC;  // pointer; its target + 0x20 starts the gauges
inline constexpr Address kBattleData = 0x10;       // pointer P to the battle data
}  // namespace game_context

namespace party_list {
// The party list object is the word at kPartyListPointer plus kEntry; the fields below are
// offsets from that entry.
inline constexpr Address kEntry = 0x17C;
inline constexpr Address kLeaderReference = 0x0;  // int32, see LeaderReference()
inline constexpr Address kCurrentPosition = 0x8;  // three floats x, y, z
}  // namespace party_list

// ---------------------------------------------------------------------------------------------
// Party members. Member slot s (0..4) has a 0x580-byte record at kMemberRecords + s * stride.
inline constexpr Address kFavourValues = 0xC04334;  // six int32: members 1..5, then the companion
inline constexpr int kFavourCount = 6;
inline constexpr Address kMemberRecords = 0xC04618;
inline constexpr Address kMemberRecordStride = 0x580;
inline constexpr int kMemberCount = 5;
inline constexpr Address kMemberEquipmentSlots = 0xC046F4;  // member records + 0xDC (later)
inline constexpr Address kMagicSwordSync = 0xC047A0;        // int32
inline constexpr Address kMemberSkillBlock = 0xC047A8;      // (later)

namespace member {  // int32 fields of one member record
inline constexpr Address kLevel = 0x000;
inline constexpr Address kJingMax = 0x004;  // 精, 气, 神: the three vital values
inline constexpr Address kQiMax = 0x008;
inline constexpr Address kShenMax = 0x00C;
inline constexpr Address kAttack = 0x010;
inline constexpr Address kDefence = 0x014;
inline constexpr Address kSpeed = 0x018;
inline constexpr Address kLuck = 0x01C;
inline constexpr Address kWater = 0x020;
inline constexpr Address kFire = 0x024;
inline constexpr Address kWind = 0x028;
inline constexpr Address kThunder = 0x02C;
inline constexpr Address kEarth = 0x030;
inline constexpr Address kExperience = 0x06C;
inline constexpr Address kJingCurrent = 0x154;
inline constexpr Address kQiCurrent = 0x158;
inline constexpr Address kShenCurrent = 0x15C;
}  // namespace member

// The three vital values as (maximum, current) offset pairs.
struct VitalField {
  Address maximum;
  Address current;
};
inline constexpr VitalField kVitals[] = {
    {member::kJingMax, member::kJingCurrent},
    {member::kQiMax, member::kQiCurrent},
    {member::kShenMax, member::kShenCurrent},
};

// ---------------------------------------------------------------------------------------------
// Party state after the member records.
inline constexpr Address kMonsterRegisterVector = 0xC05F24;  // (later)
inline constexpr Address kInventoryVector = 0xC05F34;        // (later)
inline constexpr Address kMoney = 0xC05F54;                  // int32, shared by the party
// Five bytes, one per member slot: 1 = in the party, 0 = not.
inline constexpr Address kPartyPresence = 0xC05F58;
// One 0x2200-byte actor record per member slot: the member's figure walking on the map.
inline constexpr Address kActorRecords = 0xC05F64;
inline constexpr Address kActorRecordStride = 0x2200;
inline constexpr Address kMapLayer = 0xC061D4;
inline constexpr Address kLeaderFlags = 0xC061D8;  // the leader flag of actor slot 0

namespace actor {
inline constexpr Address kPositionCopy = 0x000;  // three floats
inline constexpr Address kPosition = 0x09C;      // three floats: the walking position
inline constexpr Address kLeaderFlag = 0x274;    // int32, 1 for the leader's figure
}  // namespace actor

inline constexpr Address kLureFlag = 0xC10CC1;     // byte
inline constexpr Address kLeaderIndex = 0xC10CC8;  // int32, slot of the leading member
inline constexpr Address kEffectTime = 0xC10CD0;   // float
inline constexpr Address kPartySite = 0xC116EC;    // int32 leader reference

// The game marks the leader by a reference four bytes before the leader's actor record; it keeps
// one copy at kPartySite and one in the party list object.
constexpr Address LeaderReference(int slot) {
  return kActorRecords - 4 + static_cast<Address>(slot) * kActorRecordStride;
}

// ---------------------------------------------------------------------------------------------
// Map, story and world state (filled by later work).
inline constexpr Address kOutdoorMapObjects = 0xC21318;
inline constexpr Address kMonsterTable = 0xC30344;
inline constexpr Address kIndoorMapObjects = 0xC9A77C;
inline constexpr Address kMapStateWord = 0xD8BBEC;
inline constexpr Address kStoryProgress = 0xD8E470;
inline constexpr Address kAppraisalSwitch = 0xD92785;
inline constexpr Address kPawnshopInvestment = 0xD92788;
inline constexpr Address kWorldMapFlags = 0xDBA014;
inline constexpr Address kDialogLayout = 0xDBAF20;
inline constexpr Address kCurrentDialogue = 0xDBB1B8;
inline constexpr Address kDialogueTime = 0xDBB35C;
inline constexpr Address kSceneContextPointer = 0xDBD894;  // address of the scene context S
// int32 game mode: what the game is doing now.
inline constexpr Address kGameMode = 0xDBD898;
inline constexpr std::int32_t kModeMap = 1;     // walking on a map
inline constexpr std::int32_t kModeBattle = 6;  // a battle runs
inline constexpr Address kSynthesisTable = 0xDC0DE4;
inline constexpr Address kSynthesisFlags = 0xDE5220;
inline constexpr Address kMagicSwordUiFlag = 0xDE5F92;
inline constexpr Address kSwordFlyingUiFlag = 0xDE625A;
inline constexpr Address kRevivalFlag = 0xDE6CD8;   // world flag 回魂
inline constexpr Address kIllusionFlag = 0xDE8B40;  // world flag 幻境

// ---------------------------------------------------------------------------------------------
// Sound engine roots: each holds the address of a volume object (see the blocks below).
inline constexpr Address kEffectVolumeRoot = 0x1012B988;
inline constexpr Address kMusicVolumeRoot = 0x21152C14;

// ---------------------------------------------------------------------------------------------
// Blocks that the game's pointers lead to. In the game they live on its heap; the simulated game
// keeps them in the otherwise unused top of the static data range, which no fixed address of the
// game touches. Later work places further blocks from kFreeBlocksBegin on.
inline constexpr Address kSpareBegin = 0xDF0000;
inline constexpr Address kSpareEnd = kStaticDataEnd;

inline constexpr Address kGameContextBlock = 0xDF0000;   // C, 0x100 bytes
inline constexpr Address kPartyListBlock = 0xDF0400;     // party list object, 0x400 bytes
inline constexpr Address kSceneContextBlock = 0xDF1000;  // S, 0x2000 bytes
// Battle data P, 0x6000 bytes: combatant records from P + 0x24C, the level table at P + 0x4ED0,
// the encounter value at P + 0x50B8.
inline constexpr Address kBattleDataBlock = 0xDF4000;
inline constexpr Address kBattleDataSize = 0x6000;
inline constexpr Address kEffectVolumeBlock = 0xDFA000;  // E: float volumes at +0xCC, +0xD0
inline constexpr Address kMusicVolumeOwner = 0xDFA100;   // its +0xC holds M
inline constexpr Address kMusicVolumeBlock = 0xDFA200;   // M: int32 volumes at +0x6C, +0x70
inline constexpr Address kFreeBlocksBegin = 0xDFB000;

namespace battle {
inline constexpr Address kCombatantRecords = 0x24C;
inline constexpr Address kCombatantStride = 0x37C;
inline constexpr Address kMagicSwordGauge = 0x440;  // float
// Experience needed to leave level k: int32 entry k of 100.
inline constexpr Address kLevelTable = 0x4ED0;
inline constexpr int kLevelCount = 100;
inline constexpr Address kEncounterValue = 0x50B8;  // int32
}  // namespace battle

namespace volume {
inline constexpr Address kEffect1 = 0xCC;  // float, 0.02 per slider step
inline constexpr Address kEffect2 = 0xD0;
inline constexpr Address kMusicObject = 0xC;  // in the owner: address of the music volumes
inline constexpr Address kMusic1 = 0x6C;      // int32, 40 per slider step
inline constexpr Address kMusic2 = 0x70;
}  // namespace volume

// ---------------------------------------------------------------------------------------------
// Every address a reader of the game resolves when it attaches (the party list, which is read
// through a pointer, stands here as that pointer). The checks below keep the simulated memory
// honest: each one must be mapped, and none may fall among the pointer blocks.
// clang-format off
inline constexpr Address kAttachAddresses[] = {
    kItemLimitPatch1, kMenuIconPatch, kItemLimitPatch2, kLevelLimitPatch1, kLevelLimitPatch2,
    kFreeFlightSwitch, kMagicSwordAttack, kRoleConstants, kManualSaveSwitch, kMagicSwordElement,
    kEnemyTable, kInventoryArea, kMonsterRegisterArea, kSkillTable, kItemTable, kComboTable,
    kGameContextPointer, kInfiltrationTime, kPartyListPointer, kBoatPointer, kGameClock,
    kSpiritBeads, kSynthesisChances, kMemberRecords, kMemberEquipmentSlots, kFavourValues,
    kMemberSkillBlock, kInventoryVector, kMonsterRegisterVector, kPartyPresence, kActorRecords,
    kLeaderFlags, kMapLayer, kLeaderIndex, kPartySite, kOutdoorMapObjects, kMonsterTable,
    kIndoorMapObjects, kMapStateWord, kStoryProgress, kAppraisalSwitch, kPawnshopInvestment,
    kWorldMapFlags, kDialogLayout, kCurrentDialogue, kDialogueTime, kGameMode, kSceneContextPointer,
    kSynthesisTable, kSynthesisFlags, kMagicSwordUiFlag, kSwordFlyingUiFlag, kRevivalFlag,
    kIllusionFlag, kEffectVolumeRoot, kMusicVolumeRoot,
};
// clang-format on

constexpr bool IsMapped(Address a) {
  return (a >= kImageBegin && a < kImageEnd) || (a >= kStaticDataBegin && a < kStaticDataEnd) ||
         (a >= kEffectVolumePage && a < kEffectVolumePage + kPageSize) ||
         (a >= kMusicVolumePage && a < kMusicVolumePage + kPageSize);
}

constexpr bool AttachAddressesAreMappedOutsideSpare() {
  for (Address a : kAttachAddresses) {
    if (!IsMapped(a + 3) || !IsMapped(a) || (a >= kSpareBegin && a < kSpareEnd)) return false;
  }
  return true;
}
static_assert(sizeof(kAttachAddresses) / sizeof(kAttachAddresses[0]) == 56);
static_assert(AttachAddressesAreMappedOutsideSpare());
static_assert(kEffectVolumeRoot / kPageSize * kPageSize == kEffectVolumePage);
static_assert(kMusicVolumeRoot / kPageSize * kPageSize == kMusicVolumePage);
static_assert(kVersionText >= kImageCodeEnd && kVersionText - kImageCodeEnd < kPageSize);
static_assert(kBattleDataBlock + kBattleDataSize <= kEffectVolumeBlock);
static_assert(kLeaderFlags == kActorRecords + actor::kLeaderFlag);

}  // namespace sim::layout
