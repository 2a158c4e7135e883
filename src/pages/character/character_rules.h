#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

struct GameAddressTable;
struct GameLink;
class ProcessMemory;

// The game keeps five party members, slots 0..4, whether or not they have joined yet.
inline constexpr int kMemberSlotCount = 5;
constexpr bool IsMemberSlot(int32_t slot) {
  return slot >= 0 && slot < kMemberSlotCount;
}

// Fields of one MemberRecord (kMemberRecordStride bytes per slot), all signed 32-bit.
namespace member_field {
inline constexpr uint32_t kLevel = 0x000;
inline constexpr uint32_t kJingMaximum = 0x004;
inline constexpr uint32_t kQiMaximum = 0x008;
inline constexpr uint32_t kShenMaximum = 0x00C;
inline constexpr uint32_t kAttack = 0x010;
inline constexpr uint32_t kDefence = 0x014;
inline constexpr uint32_t kSpeed = 0x018;
inline constexpr uint32_t kLuck = 0x01C;
inline constexpr uint32_t kWater = 0x020;
inline constexpr uint32_t kFire = 0x024;
inline constexpr uint32_t kWind = 0x028;
inline constexpr uint32_t kThunder = 0x02C;
inline constexpr uint32_t kEarth = 0x030;
inline constexpr uint32_t kExperience = 0x06C;
inline constexpr uint32_t kJingCurrent = 0x154;
inline constexpr uint32_t kQiCurrent = 0x158;
inline constexpr uint32_t kShenCurrent = 0x15C;
}  // namespace member_field

// The party's money, one signed 32-bit value, lies this far past the first member record.
inline constexpr uint32_t kMoneyAfterMemberRecords = 0x193C;
// The magic sword's synchronisation rate is kept inside member 1's record.
inline constexpr uint32_t kMagicSwordSyncInMemberRecords = 0x188;

// The experience table: entry k (signed 32-bit) is the experience needed to leave level k.
// The game context points at the battle data, which holds the table.
inline constexpr uint32_t kBattleDataInGameContext = 0x10;
inline constexpr uint32_t kLevelTableInBattleData = 0x4ED0;
inline constexpr int kLevelTableEntries = 100;
// The highest level the game knows; a level has a table entry only below it.
inline constexpr int32_t kHighestLevel = 100;

// The walking figures: one actor record per member slot; the leader's walking position is
// what the map page shows and edits.
inline constexpr uint32_t kActorRecordStride = 0x2200;
namespace actor_field {
inline constexpr uint32_t kPositionCopy = 0x000;  // three floats x, y, z
inline constexpr uint32_t kPosition = 0x09C;      // three floats: the walking position
inline constexpr uint32_t kLeaderFlag = 0x274;    // int32, 1 on the leader's figure
}  // namespace actor_field

inline constexpr int kSpiritBeadCount = 7;

// The three vital values 精, 气 and 神, each a current value and its maximum.
enum class Vital { Jing, Qi, Shen };
struct VitalField {
  uint32_t maximum;
  uint32_t current;
};
VitalField FieldsOf(Vital vital);

// The boxes of the character group, each one value of the game.
enum class CharacterBox {
  Level,
  Experience,
  NextLevel,  // the current level-table entry
  JingCurrent,
  QiCurrent,
  ShenCurrent,
  JingMaximum,
  QiMaximum,
  ShenMaximum,
  Attack,
  Defence,
  Speed,
  Luck,
  Water,
  Fire,
  Wind,
  Thunder,
  Earth,
  Money,
};
inline constexpr int kCharacterBoxCount = static_cast<int>(CharacterBox::Money) + 1;

// Where the group's edits go until the next refresh: the member record of the member shown and
// the level-table entry of the level shown. A level outside the table (level 100 has none, nor
// has a value the game should never hold) leaves no entry, so the next-level box writes
// nothing rather than past the end of the table.
struct CharacterTargets {
  uint32_t record = 0;
  std::optional<uint32_t> levelEntry;
};

// One refresh's reading: the values to show, box by box, and the targets for later edits.
// Values that could not be read are -1, the next-level value too when the level has no entry.
struct CharacterReading {
  CharacterTargets targets;
  std::array<int32_t, kCharacterBoxCount> values{};
  int32_t value(CharacterBox box) const { return values[static_cast<size_t>(box)]; }
};

uint32_t MemberRecordAddress(const GameAddressTable& table, int slot);
uint32_t ActorRecordAddress(const GameAddressTable& table, int slot);
uint32_t MoneyAddress(const GameAddressTable& table);
// The level table as the game has it now (it follows the battle data pointer).
// The battle data the game context points at (the level table, the encounter value and the
// magic-sword gauge live there); read through the game's pointers now.
uint32_t BattleDataAddress(const ProcessMemory& memory, const GameLink& game);
uint32_t LevelTableAddress(const ProcessMemory& memory, const GameLink& game);
// The same through checked reads: none when either pointer on the way could not be read, so
// that nothing is written at an address built from a failed read.
std::optional<uint32_t> CheckedLevelTableAddress(const ProcessMemory& memory, const GameLink& game);
// Entry `level` of the table at `levelTable`; none for a level that has no entry.
std::optional<uint32_t> LevelTableEntryAddress(uint32_t levelTable, int32_t level);

// The character refresh's own reading of member slot `slot`.
CharacterReading ReadCharacter(const ProcessMemory& memory, const GameLink& game, int slot);

// A box's edit: writes `value` where the box's value lives. The level is held to 0..100.
void WriteCharacterBox(const ProcessMemory& memory, const GameLink& game,
                       const CharacterTargets& targets, CharacterBox box, int32_t value);

// Values the character refresh reads for other groups on the same tick.
struct LeaderPosition {
  uint32_t actor = 0;        // the leader's actor record
  uint32_t coordinates = 0;  // its walking position
  std::array<float, 3> xyz{};
};
// None when the leader index names no member slot: an actor address made from it would point
// outside the actor records, and the map page edits through that address.
std::optional<LeaderPosition> ReadLeaderPosition(const ProcessMemory& memory, const GameLink& game);

struct MagicSwordValues {
  int32_t attack = -1;
  int32_t sync = -1;
};
MagicSwordValues ReadMagicSwordValues(const ProcessMemory& memory, const GameLink& game);

// Remaining uses of the seven spirit beads.
std::array<uint8_t, kSpiritBeadCount> ReadSpiritBeads(const ProcessMemory& memory,
                                                      const GameLink& game);

// The member slots a character lock holds: all five when it holds the whole party, otherwise
// the member chosen in the selector (slot 0 for an entry that names no member).
std::vector<int> LockTargetSlots(bool wholeParty, int selectedEntry);

// One tick of a vital-value lock: outside battle, every target slot whose member is in the
// party gets its current value set to its maximum, written only where they differ.
void HoldVitalAtMaximum(const ProcessMemory& memory, const GameLink& game, Vital vital,
                        std::span<const int> memberSlots);

// One tick of the level-past-100 lock: outside battle, a present target member at level 100
// falls back to 99, and the last level step is made no harder than the one before it, so
// that the member levels up again, with the level-up rewards, at the next experience gain.
void HoldBelowLevel100(const ProcessMemory& memory, const GameLink& game,
                       std::span<const int> memberSlots);

// Party presence: member slot s has joined when its flag byte is 1.
bool MemberPresent(const ProcessMemory& memory, const GameLink& game, int slot);
