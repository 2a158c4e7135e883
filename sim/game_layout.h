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
// Game tables in the static data (filled by later work where marked). The four definition tables
// hold one record per thing the game knows, in the order of the catalog of the same things; their
// record layouts follow below.
inline constexpr Address kEnemyTable = 0x975F7C;           // enemy kinds, see enemy_record
inline constexpr Address kInventoryArea = 0x999B00;        // inventory entries (later)
inline constexpr Address kMonsterRegisterArea = 0x99B000;  // inventory area + 0x1500 (later)
inline constexpr Address kSkillTable = 0x99F934;           // skills, see skill_record
inline constexpr Address kItemTable = 0x9D73B8;            // items, see item_record
inline constexpr Address kComboTable = 0xA38E38;           // combo techniques, see combo_record

// Texts in these records are GBK, ended by a zero byte inside the field's width.

// Item parameters: record r (item catalog row r) at kItemTable + r * kStride.
namespace item_record {
inline constexpr Address kStride = 800;
inline constexpr int kCount = 408;
inline constexpr Address kId = 0x000;  // int32
inline constexpr Address kName = 0x004;
inline constexpr Address kNameWidth = 32;
inline constexpr Address kModel = 0x024;  // int32, the nine-digit model number
inline constexpr Address kDescription = 0x060;
inline constexpr Address kDescriptionWidth = 512;
inline constexpr Address kPrice = 0x260;         // int32
inline constexpr Address kType = 0x264;          // byte, 1..12
inline constexpr Address kWeaponKind = 0x265;    // byte, 0 none, 1..7 for weapons
inline constexpr Address kUsableBy = 0x266;      // five bytes, member 1..5
inline constexpr Address kElements = 0x26B;      // five bytes: water, fire, wind, thunder, earth
inline constexpr Address kAntiqueValue = 0x270;  // int32
inline constexpr Address kSpecial = 0x274;       // byte, an effect code that depends on the type
inline constexpr Address kRange = 0x275;         // byte, 0 usual, 1 one ally, 3 one enemy, ...
// Twelve attributes in the order 精, 气, 神, 武, 防, 运, 速, 水, 火, 风, 雷, 土: a byte each
// saying how the amount counts (0 plain, 1 percent), then an int16 amount each.
inline constexpr Address kAmountKinds = 0x277;
inline constexpr Address kAmounts = 0x284;
inline constexpr int kAttributeCount = 12;
// 25 int16 condition effects (0 none, 1 inflicts, 2 cures); the first five are the poisons.
inline constexpr Address kConditionEffects = 0x2BC;
inline constexpr Address kCombo = 0x2FC;         // int16, weapons: hits in a row
inline constexpr Address kCritical = 0x304;      // int16, weapons
inline constexpr Address kRecipeAddend = 0x308;  // int32 item id added to this one
inline constexpr Address kRecipeResult = 0x30C;  // int32 item id the synthesis gives
inline constexpr Address kRecipePrice = 0x310;   // int32
}  // namespace item_record

// Skill definitions: record k (skill catalog row k) is addressed by its name field at
// kSkillTable + k * kStride; the skill id lies kIdBeforeName bytes before the name, so record 0
// begins before the table's own address.
namespace skill_record {
inline constexpr Address kStride = 0x2F8;
inline constexpr int kCount = 187;
inline constexpr Address kIdBeforeName = 0x1C;  // int32
inline constexpr Address kName = 0x000;
inline constexpr Address kNameWidth = 0x20;
inline constexpr Address kDescription = 0x020;
inline constexpr Address kDescriptionWidth = 0x200;
inline constexpr Address kUsableBy = 0x220;  // five bytes, member 1..5
inline constexpr Address kRange = 0x225;     // byte: 0/3 one enemy, 1 one ally, 2 all allies,
                                             // 4 all enemies, 5 a row, 6 a column
inline constexpr Address kSpecial = 0x226;   // byte: 0 usual, 1, 16..19, 25..31
// Twelve attributes in the order 精, 气, 神, 武, 防, 速, 运, 水, 火, 风, 雷, 土 (speed before
// luck, unlike the items): a kind byte each, then an int16 amount each.
inline constexpr Address kAmountKinds = 0x227;
inline constexpr Address kAmounts = 0x234;
inline constexpr Address kStateActions = 0x24E;  // 25 int16: 0 none, 1 adds, 2 removes
inline constexpr Address kJingCost = 0x290;      // int32
inline constexpr Address kQiCost = 0x294;
inline constexpr Address kShenCost = 0x298;
inline constexpr Address kMoneyCost = 0x2A4;
inline constexpr Address kUsesForLevel2 = 0x2AA;    // byte, then level 3 and level 4
inline constexpr Address kNextMemberLevel = 0x2AD;  // byte: member level to learn the next skill
inline constexpr Address kNextSkillLevel = 0x2AE;   // byte: this skill's level for that, 0..4
inline constexpr Address kNextSkill = 0x2B0;        // int32 skill id, 0 none
// Three dual rules: this skill at a level plus a partner skill at a level, with the member at a
// level, gives a dual-element skill.
inline constexpr Address kDualResults = 0x2B8;        // three int32 skill ids
inline constexpr Address kDualPartners = 0x2C4;       // three int32 skill ids
inline constexpr Address kDualPartnerLevels = 0x2D0;  // three bytes
inline constexpr Address kDualOwnLevels = 0x2D3;      // three bytes
inline constexpr Address kDualMemberLevels = 0x2D6;   // three bytes
inline constexpr Address kEnd = 0x2D9;                // first byte after the last field
}  // namespace skill_record

// Enemy kinds: record i at kEnemyTable + i * kStride; records 0..4 are the five members in member
// order, the others follow the enemy model catalog's rows 5..161. Rows after those (bosses) have
// no record.
namespace enemy_record {
inline constexpr Address kStride = 0x354;
inline constexpr int kCount = 162;
inline constexpr int kMemberRecords = 5;
inline constexpr Address kCodeBeforeRecord = 4;  // int32 code
inline constexpr Address kRace = 0x000;          // int16: 1 人, 2 妖, 3 仙, 4 神, 5 鬼, 6 魔
inline constexpr Address kDescription = 0x002;
inline constexpr Address kDescriptionWidth = 0x200;  // up to the model id
inline constexpr Address kModel = 0x202;             // int32 model id
inline constexpr Address kName = 0x254;
inline constexpr Address kNameWidth = 32;
// Thirteen int32: level, 精, 气, 神, 武, 防, 速, 运, 水, 火, 雷, 风, 土 (thunder before wind).
inline constexpr Address kAttributes = 0x274;
inline constexpr int kAttributeCount = 13;
inline constexpr Address kBuffs = 0x2AD;     // four int16: 武, 防, 运, 速; 1 up, 256 down
inline constexpr Address kStatuses = 0x2B5;  // ten bytes: 定 封 禁 眠 乱 狂 镜 壁 界 隐
inline constexpr Address kPoisonImmunity = 0x2C1;  // byte
inline constexpr Address kExperience = 0x2E0;      // int32
inline constexpr Address kAttackMode = 0x2E8;      // int32, 900..928
inline constexpr Address kMagic = 0x2F4;           // four int32 skill ids
inline constexpr Address kMagicLevels = 0x304;     // four bytes, 0..3
inline constexpr Address kQiGain = 0x308;          // int32
inline constexpr Address kDropItem = 0x334;        // int32 item id
inline constexpr Address kDropCount = 0x338;       // int32
inline constexpr Address kCorpseItem = 0x33C;      // int32 item id
inline constexpr Address kCorpseSpell = 0x340;     // int32 skill id that yields the corpse
inline constexpr Address kCorpseChance = 0x344;    // int32 percent
inline constexpr Address kStolenItem = 0x348;      // int32 item id
inline constexpr Address kStolenCount = 0x34C;     // int16
inline constexpr Address kMoney = 0x34E;           // int16
}  // namespace enemy_record

// Combo techniques: record k at kComboTable + k * kStride; the combo rows of the skill catalog
// name them in the same order.
namespace combo_record {
inline constexpr Address kStride = 0x278;
inline constexpr int kCount = 10;
inline constexpr Address kName = 0x000;
inline constexpr Address kNameWidth = 0x20;
inline constexpr Address kCode = 0x020;          // int32
inline constexpr int kRows = 4;                  // up to four members take part
inline constexpr Address kParticipants = 0x024;  // four int32 role ids, 0 none
inline constexpr Address kPositions = 0x034;     // four bytes: 0 none, 1..5 elements, 6, 7 any
inline constexpr Address kTriggerSkill = 0x038;  // int32 skill id
inline constexpr Address kWeapons = 0x03C;       // four bytes, weapon kind 0..7
inline constexpr Address kConditions = 0x040;    // four int32, 0..27 or -1 for none
inline constexpr Address kDescription = 0x050;
inline constexpr Address kDescriptionWidth = 0x200;
inline constexpr Address kRange = 0x250;        // byte: 0 one ally, 1 all allies, 2 one enemy, ...
inline constexpr Address kAmountKinds = 0x251;  // twelve bytes, skill attribute order
inline constexpr Address kAmounts = 0x25E;      // twelve int16
inline constexpr Address kEnd = 0x276;
}  // namespace combo_record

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

// The game's role id of each member slot, as combo techniques name their participants.
inline constexpr std::int32_t kMemberRoleIds[kMemberCount] = {101, 104, 106, 107, 102};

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

// Each definition table's records fit their stride and stop before the next fixed address.
static_assert(enemy_record::kMoney + 2 + enemy_record::kCodeBeforeRecord <= enemy_record::kStride);
static_assert(kEnemyTable + enemy_record::kCount * enemy_record::kStride <= kInventoryArea);
static_assert(skill_record::kEnd + skill_record::kIdBeforeName <= skill_record::kStride);
static_assert(kSkillTable - skill_record::kIdBeforeName > kMonsterRegisterArea);
static_assert(kSkillTable + skill_record::kCount * skill_record::kStride <= kItemTable);
static_assert(item_record::kRecipePrice + 4 <= item_record::kStride);
static_assert(kItemTable + item_record::kCount * item_record::kStride <= kComboTable);
static_assert(combo_record::kEnd <= combo_record::kStride);
static_assert(kComboTable + combo_record::kCount * combo_record::kStride <= kInfiltrationTime);

}  // namespace sim::layout
