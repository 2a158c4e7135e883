/*
 * Finds, reads and writes the values of party members in the running game's memory, for the
 * character group and for hooks that serve other groups. ReadCharacter reads one member and
 * returns, with the values, the addresses that WriteCharacterBox later writes to, so an edit lands
 * on the member that was shown. The two Hold functions are lock ticks: they take slots from
 * LockTargetSlots, do nothing during battle and pass over members who have not joined. No state is
 * kept here; the caller holds the targets between refreshes.
 */
#include "pages/character/character_rules.h"

#include <algorithm>

#include "link/game_watcher.h"
#include "link/process_memory.h"

namespace {

// Where a box's value lives: a field of the current member record, the current level-table
// entry, or the party's money.
enum class Home { MemberField, LevelEntry, Money };
// The offset counts only for Home::MemberField; the other two homes leave it at 0 and BoxAddress
// ignores it.
struct BoxHome {
  Home home;
  uint32_t offset = 0;  // for member fields
};

namespace f = member_field;
// In CharacterBox order.
constexpr BoxHome kBoxHomes[kCharacterBoxCount] = {
    {Home::MemberField, f::kLevel},
    {Home::MemberField, f::kExperience},
    {Home::LevelEntry},
    {Home::MemberField, f::kJingCurrent},
    {Home::MemberField, f::kQiCurrent},
    {Home::MemberField, f::kShenCurrent},
    {Home::MemberField, f::kJingMaximum},
    {Home::MemberField, f::kQiMaximum},
    {Home::MemberField, f::kShenMaximum},
    {Home::MemberField, f::kAttack},
    {Home::MemberField, f::kDefence},
    {Home::MemberField, f::kSpeed},
    {Home::MemberField, f::kLuck},
    {Home::MemberField, f::kWater},
    {Home::MemberField, f::kFire},
    {Home::MemberField, f::kWind},
    {Home::MemberField, f::kThunder},
    {Home::MemberField, f::kEarth},
    {Home::Money},
};

constexpr int32_t kLevelTableEntrySize = 4;
constexpr int32_t kLevelAfterFallBack = kHighestLevel - 1;

// Attack, for example, resolves to the record plus 0x010. The next-level box has no address while
// the shown level has no table entry, so callers must check the result before using it.
std::optional<uint32_t> BoxAddress(const GameAddressTable& table, const CharacterTargets& targets,
                                   CharacterBox box) {
  const BoxHome& home = kBoxHomes[static_cast<size_t>(box)];
  switch (home.home) {
    case Home::MemberField:
      return targets.record + home.offset;
    case Home::LevelEntry:
      return targets.levelEntry;
    case Home::Money:
      return MoneyAddress(table);
  }
  return std::nullopt;
}

}  // namespace

VitalField FieldsOf(Vital vital) {
  switch (vital) {
    case Vital::Jing:
      return {f::kJingMaximum, f::kJingCurrent};
    case Vital::Qi:
      return {f::kQiMaximum, f::kQiCurrent};
    case Vital::Shen:
      return {f::kShenMaximum, f::kShenCurrent};
  }
  // Reached only by a value outside the enumeration; it gives every path a result.
  return {f::kJingMaximum, f::kJingCurrent};
}

uint32_t MemberRecordAddress(const GameAddressTable& table, int slot) {
  return table.memberRecords + static_cast<uint32_t>(slot) * kMemberRecordStride;
}

uint32_t ActorRecordAddress(const GameAddressTable& table, int slot) {
  // Slot 3 starts 3 * 0x2200 = 0x6600 bytes past the first actor record.
  return table.actorRecords + static_cast<uint32_t>(slot) * kActorRecordStride;
}

uint32_t MoneyAddress(const GameAddressTable& table) {
  return table.memberRecords + kMoneyAfterMemberRecords;
}

uint32_t BattleDataAddress(const ProcessMemory& memory, const GameLink& game) {
  // Two hops: the word at gameContextPointer is the context's address, and the word 0x10 into the
  // context is the battle data's address. Both are read on every call, since the game may move the
  // data.
  const auto context =
      static_cast<uint32_t>(memory.ReadInt32(game.gamePid, game.table.gameContextPointer));
  return static_cast<uint32_t>(memory.ReadInt32(game.gamePid, context + kBattleDataInGameContext));
}

uint32_t LevelTableAddress(const ProcessMemory& memory, const GameLink& game) {
  return BattleDataAddress(memory, game) + kLevelTableInBattleData;
}

std::optional<uint32_t> CheckedLevelTableAddress(const ProcessMemory& memory,
                                                 const GameLink& game) {
  const auto context = ReadCheckedWord(memory, game.gamePid, game.table.gameContextPointer);
  // Stopping here keeps the second read from using an address built on a failed first one.
  if (!context) return std::nullopt;
  const auto battleData =
      ReadCheckedWord(memory, game.gamePid, *context + kBattleDataInGameContext);
  if (!battleData) return std::nullopt;
  return *battleData + kLevelTableInBattleData;
}

std::optional<uint32_t> LevelTableEntryAddress(uint32_t levelTable, int32_t level) {
  // Level 99 gives the last entry, 99 * 4 = 396 bytes in. Level 100 and negative levels, including
  // the -1 of a failed level read, give none.
  if (level < 0 || level >= kLevelTableEntries) return std::nullopt;
  return levelTable + static_cast<uint32_t>(level * kLevelTableEntrySize);
}

// `slot` is not checked here, so the caller must pass 0..4; CharacterGroup::refresh replaces any
// other entry with 0.
CharacterReading ReadCharacter(const ProcessMemory& memory, const GameLink& game, int slot) {
  CharacterReading reading;
  reading.targets.record = MemberRecordAddress(game.table, slot);
  const int32_t level = memory.ReadInt32(game.gamePid, reading.targets.record + f::kLevel);
  reading.targets.levelEntry = LevelTableEntryAddress(LevelTableAddress(memory, game), level);
  // The level shown and the table entry it picks come from one reading.
  reading.values[static_cast<size_t>(CharacterBox::Level)] = level;
  // Starting one past Level relies on Level being the first enumerator. Reading it again could
  // pair a new level with the old level's entry if the member levelled up in between.
  for (int i = static_cast<int>(CharacterBox::Level) + 1; i < kCharacterBoxCount; ++i) {
    const auto box = static_cast<CharacterBox>(i);
    const std::optional<uint32_t> address = BoxAddress(game.table, reading.targets, box);
    reading.values[i] = address ? memory.ReadInt32(game.gamePid, *address) : -1;
  }
  return reading;
}

void WriteCharacterBox(const ProcessMemory& memory, const GameLink& game,
                       const CharacterTargets& targets, CharacterBox box, int32_t value) {
  const std::optional<uint32_t> address = BoxAddress(game.table, targets, box);
  if (!address) return;
  // Only the level is limited: 150 is stored as 100 and -5 as 0. The targets do not follow the
  // edit: after changing a shown 10 to 20, the next-level box still writes entry 10 until the next
  // refresh.
  if (box == CharacterBox::Level) value = std::clamp(value, 0, kHighestLevel);
  memory.WriteInt32(game.gamePid, *address, value);
}

std::optional<LeaderPosition> ReadLeaderPosition(const ProcessMemory& memory,
                                                 const GameLink& game) {
  const int32_t leader = memory.ReadInt32(game.gamePid, game.table.leaderIndex);
  // This also rejects the -1 of a failed read.
  if (!IsMemberSlot(leader)) return std::nullopt;
  LeaderPosition position;
  position.actor = ActorRecordAddress(game.table, leader);
  position.coordinates = position.actor + actor_field::kPosition;
  for (uint32_t axis = 0; axis < 3; ++axis) {
    // x, y and z lie at 0x09C, 0x0A0 and 0x0A4 of the actor record.
    position.xyz[axis] = memory.ReadFloat(game.gamePid, position.coordinates + 4 * axis);
  }
  return position;
}

MagicSwordValues ReadMagicSwordValues(const ProcessMemory& memory, const GameLink& game) {
  return {
      memory.ReadInt32(game.gamePid, game.table.magicSwordAttack),
      memory.ReadInt32(game.gamePid, game.table.memberRecords + kMagicSwordSyncInMemberRecords)};
}

std::array<uint8_t, kSpiritBeadCount> ReadSpiritBeads(const ProcessMemory& memory,
                                                      const GameLink& game) {
  std::array<uint8_t, kSpiritBeadCount> beads{};
  for (int k = 0; k < kSpiritBeadCount; ++k) {
    beads[k] = memory.ReadByte(game.gamePid, game.table.spiritBeadCounts + k);
  }
  return beads;
}

std::vector<int> LockTargetSlots(bool wholeParty, int selectedEntry) {
  if (wholeParty) return {0, 1, 2, 3, 4};
  // The braces make a vector of one element holding the slot: entry 3 gives {3}, not three zeros.
  // A selector with nothing chosen reports -1 and falls to slot 0.
  return {IsMemberSlot(selectedEntry) ? selectedEntry : 0};
}

bool MemberPresent(const ProcessMemory& memory, const GameLink& game, int slot) {
  // The slot test comes first so that no flag is read outside the five. The flag must be exactly
  // 1; other non-zero bytes do not count as joined.
  return IsMemberSlot(slot) &&
         memory.ReadByte(game.gamePid, game.table.partyPresenceFlags + slot) == 1;
}

void HoldVitalAtMaximum(const ProcessMemory& memory, const GameLink& game, Vital vital,
                        std::span<const int> memberSlots) {
  if (IsInBattle(memory, game.gamePid)) return;  // the battle page holds its own values
  const VitalField field = FieldsOf(vital);
  for (int slot : memberSlots) {
    if (!MemberPresent(memory, game, slot)) continue;
    const uint32_t record = MemberRecordAddress(game.table, slot);
    const int32_t maximum = memory.ReadInt32(game.gamePid, record + field.maximum);
    // Any difference counts, so a current value above the maximum is brought down too: 350 of 300
    // becomes 300.
    if (maximum != memory.ReadInt32(game.gamePid, record + field.current)) {
      memory.WriteInt32(game.gamePid, record + field.current, maximum);
    }
  }
}

void HoldBelowLevel100(const ProcessMemory& memory, const GameLink& game,
                       std::span<const int> memberSlots) {
  if (IsInBattle(memory, game.gamePid)) return;
  for (int slot : memberSlots) {
    if (!MemberPresent(memory, game, slot)) continue;
    const uint32_t level = MemberRecordAddress(game.table, slot) + f::kLevel;
    // Only exactly 100 triggers the fall-back, so after the write below, later ticks pass this
    // member by until level 100 is reached again.
    if (memory.ReadInt32(game.gamePid, level) != kHighestLevel) continue;
    memory.WriteInt32(game.gamePid, level, kLevelAfterFallBack);
    // The table moves with the battle data; take it afresh for each member.
    const uint32_t table = LevelTableAddress(memory, game);
    // Both indices are constants, 99 and 98, inside the table's 0..99, so the optionals always
    // hold a value. Changing kHighestLevel or kLevelTableEntries must keep that true.
    const uint32_t lastStep = *LevelTableEntryAddress(table, kLevelAfterFallBack);
    const uint32_t stepBefore = *LevelTableEntryAddress(table, kLevelAfterFallBack - 1);
    const int32_t before = memory.ReadInt32(game.gamePid, stepBefore);
    // The last step is only ever lowered: with 5000 in entry 98 and 8000 in entry 99, entry 99
    // becomes 5000. The table is shared by the party, so the next member at level 100 finds the
    // two equal and writes nothing.
    if (before < memory.ReadInt32(game.gamePid, lastStep)) {
      memory.WriteInt32(game.gamePid, lastStep, before);
    }
  }
}
