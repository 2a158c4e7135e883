/*
 * Writes a repeatable starting state into the mapped game memory, one area per helper, with
 * FillInitialState running them in turn. The figures come from constants here or are computed from
 * them, and go to fixed layout addresses without any range check. Where the game reaches data
 * through pointers, the helpers write each link of the chain as well as the data at its end. The
 * item, skill, combo, enemy and inventory data are then filled by other functions, all from a
 * single reading of the catalogs.
 */
#include "initial_state.h"

#include <array>
#include <cstdint>
#include <utility>

#include "game_catalogs.h"
#include "game_layout.h"
#include "game_memory.h"
#include "game_tables.h"
#include "story_state.h"
#include "skills_state.h"
#include "inventory_state.h"
#include "misc_state.h"
#include "item_weapon_effects.h"

namespace sim {
namespace {

using layout::Address;

// Our own starting figures for the five member slots; slots 3 and 4 have not joined yet.
struct MemberStart {
  std::int32_t level;
  std::int32_t jing, qi, shen;  // maxima; the current values start lower
  std::int32_t attack, defence, speed, luck;
  std::int32_t water, fire, wind, thunder, earth;
  bool in_party;
};

// Rows are positional: reordering MemberStart's int32 fields would shift the figures between
// attributes without a compile error.
constexpr std::array<MemberStart, layout::kMemberCount> kMembers = {{
    {14, 520, 210, 160, 72, 45, 38, 21, 12, 16, 9, 11, 14, true},
    {13, 430, 260, 190, 61, 41, 47, 27, 15, 10, 18, 8, 12, true},
    {12, 360, 300, 240, 49, 36, 44, 33, 19, 9, 13, 17, 10, true},
    {9, 300, 180, 200, 40, 30, 52, 40, 8, 14, 12, 15, 9, false},
    {7, 280, 150, 260, 35, 28, 33, 45, 11, 11, 11, 11, 11, false},
}};

constexpr std::int32_t kMoney = 24680;
constexpr std::int32_t kFavour[layout::kFavourCount] = {64, 71, 83, 92, 47, 58};
constexpr std::uint8_t kSpiritBeadUses[layout::kSpiritBeadCount] = {3, 1, 0, 2, 5, 1, 4};
constexpr float kStartClock = 4321.0f;  // 1 h 12 min 1 s of play
constexpr int kStartLeader = 0;

// Slots count from 0 and are not checked, so a slot of kMemberCount or more would address memory
// behind the records.
Address MemberRecord(int slot) {
  return layout::kMemberRecords + static_cast<Address>(slot) * layout::kMemberRecordStride;
}

Address ActorRecord(int slot) {
  return layout::kActorRecords + static_cast<Address>(slot) * layout::kActorRecordStride;
}

Address LevelTable() {
  return layout::kBattleDataBlock + layout::battle::kLevelTable;
}

void PokeFloats(Address address, float x, float y, float z) {
  Poke(address, x);
  Poke(address + 4, y);
  Poke(address + 8, z);
}

// Cuts the text to one byte less than the capacity, then copies size() + 1 bytes so that c_str()'s
// zero goes along. Bytes behind that zero keep what they held.
void WriteVersion(const std::string& version) {
  std::string text = version.substr(0, layout::kVersionTextCapacity - 1);
  CopyToGame(layout::kVersionText, text.c_str(), text.size() + 1);
}

// Generic x86 instructions around the operands the editor rewrites: cmp eax, imm8 in front of
// the byte limits, mov eax, imm32 in front of the int32 limits and a load from an absolute
// address for the menu icon.
void WriteCodeOperands() {
  const std::uint8_t cmp_eax_imm8[] = {0x83, 0xF8};
  const std::uint8_t mov_eax_imm32 = 0xB8;
  const std::uint8_t mov_eax_from_address = 0xA1;
  for (Address limit : {layout::kItemLimitPatch1, layout::kLevelLimitPatch1,
                        layout::kLevelLimitPatch1 + 9, layout::kLevelLimitPatch2}) {
    // These limit addresses name the operand itself, so the two-byte opcode goes directly in front
    // of it.
    CopyToGame(limit - 2, cmp_eax_imm8, sizeof cmp_eax_imm8);
    // Poke takes its width from the argument's type, here that of kOriginalLimit; the next loop
    // names int32_t because a mov operand is four bytes wide.
    Poke(limit, layout::kOriginalLimit);
  }
  for (Address limit : {layout::kItemLimitPatch1 + 4, layout::kItemLimitPatch2}) {
    Poke(limit - 1, mov_eax_imm32);
    Poke<std::int32_t>(limit, layout::kOriginalLimit);
  }
  // Unlike the limits above, this address is that of the opcode, and the four-byte operand starts
  // one byte later.
  Poke(layout::kMenuIconPatch, mov_eax_from_address);
  Poke<std::uint32_t>(layout::kMenuIconPatch + 1, layout::kRoleConstants + 0x40);
  Poke<std::uint8_t>(layout::kFreeFlightSwitch, 2);
}

void WriteImageData() {
  Poke<std::int32_t>(layout::kMagicSwordAttack, 150);
  Poke<std::uint8_t>(layout::kMagicSwordElement, 1);
  // Each constant gets a different value, so a mix-up of records shows: k = 0 gives 1.5, k = 3
  // gives 2.25.
  for (int k = 0; k < layout::kRoleConstantCount; ++k) {
    Poke(layout::kRoleConstants + static_cast<Address>(k) * layout::kRoleConstantStride,
         1.5f + 0.25f * static_cast<float>(k));
  }
}

void WriteMembers() {
  for (int s = 0; s < layout::kMemberCount; ++s) {
    const MemberStart& m = kMembers[s];
    const Address record = MemberRecord(s);
    namespace f = layout::member;
    // Every value is an int32, so each Poke below writes four bytes. The fractions multiply before
    // dividing, with integer truncation: slot 0 gets 520 * 3 / 4 = 390, 210 * 2 / 3 = 140 and 160
    // / 2 = 80. Its experience at level 14 is (11960 + 13720) / 2 = 12840, which lies between the
    // two thresholds and so agrees with the level.
    const std::pair<Address, std::int32_t> fields[] = {
        {f::kLevel, m.level},
        {f::kJingMax, m.jing},
        {f::kQiMax, m.qi},
        {f::kShenMax, m.shen},
        {f::kAttack, m.attack},
        {f::kDefence, m.defence},
        {f::kSpeed, m.speed},
        {f::kLuck, m.luck},
        {f::kWater, m.water},
        {f::kFire, m.fire},
        {f::kWind, m.wind},
        {f::kThunder, m.thunder},
        {f::kEarth, m.earth},
        {f::kJingCurrent, m.jing * 3 / 4},
        {f::kQiCurrent, m.qi * 2 / 3},
        {f::kShenCurrent, m.shen / 2},
        // Half-way between the level's threshold and the next one.
        {f::kExperience, (LevelTableEntry(m.level - 1) + LevelTableEntry(m.level)) / 2},
    };
    for (const auto& [offset, value] : fields) Poke(record + offset, value);
    // Presence is a separate array of one byte per slot; members who have not joined still get a
    // full record, only with 0 here.
    Poke<std::uint8_t>(layout::kPartyPresence + static_cast<Address>(s), m.in_party ? 1 : 0);
  }
  Poke<std::int32_t>(layout::kMoney, kMoney);
  Poke<std::int32_t>(layout::kMagicSwordSync, 30);
  for (int k = 0; k < layout::kFavourCount; ++k) {
    Poke(layout::kFavourValues + 4 * static_cast<Address>(k), kFavour[k]);
  }
}

// Each figure stands a few steps from the previous one; the leader's spot is also the party's
// current position in the party list.
void WriteActorsAndLeader() {
  for (int s = 0; s < layout::kMemberCount; ++s) {
    const Address record = ActorRecord(s);
    // Slot 0 stands at (1200, 16, -860) and slot 4 at (1360, 16, -760). Both position fields of a
    // record receive the same point.
    const float x = 1200.0f + 40.0f * static_cast<float>(s);
    const float y = 16.0f;
    const float z = -860.0f + 25.0f * static_cast<float>(s);
    PokeFloats(record + layout::actor::kPositionCopy, x, y, z);
    PokeFloats(record + layout::actor::kPosition, x, y, z);
    // The leader is recorded several times: this flag, the index, the party site and the party
    // list's reference. All derive from kStartLeader and must name the same slot.
    Poke<std::int32_t>(record + layout::actor::kLeaderFlag, s == kStartLeader ? 1 : 0);
  }
  Poke<std::int32_t>(layout::kLeaderIndex, kStartLeader);
  Poke<std::uint32_t>(layout::kPartySite, layout::LeaderReference(kStartLeader));

  Poke<std::uint32_t>(layout::kPartyListPointer, layout::kPartyListBlock);
  const Address party_list = layout::kPartyListBlock + layout::party_list::kEntry;
  Poke<std::uint32_t>(party_list + layout::party_list::kLeaderReference,
                      layout::LeaderReference(kStartLeader));
  // Read back from the actor record rather than computed again, so the two positions cannot
  // differ; the loop above must have run by then.
  const Address leader_position = ActorRecord(kStartLeader) + layout::actor::kPosition;
  PokeFloats(party_list + layout::party_list::kCurrentPosition, Peek<float>(leader_position),
             Peek<float>(leader_position + 4), Peek<float>(leader_position + 8));
}

void WriteContexts() {
  // A reader follows this pointer to the context block, from there to the battle data, and finds
  // the level table at a fixed offset inside it.
  Poke<std::uint32_t>(layout::kGameContextPointer, layout::kGameContextBlock);
  Poke<std::uint32_t>(layout::kGameContextBlock + layout::game_context::kBattleData,
                      layout::kBattleDataBlock);
  for (int k = 0; k < layout::battle::kLevelCount; ++k) {
    // Table index k holds LevelTableEntry(k) as four bytes, so index 0 is 0 and index 1 is 200.
    // WriteMembers uses the same function, which keeps experience and table in step.
    Poke(LevelTable() + 4 * static_cast<Address>(k), LevelTableEntry(k));
  }
  Poke<std::int32_t>(layout::kBattleDataBlock + layout::battle::kEncounterValue, 100);
  Poke<std::uint32_t>(layout::kSceneContextPointer, layout::kSceneContextBlock);
  Poke<float>(layout::kGameClock, kStartClock);
  Poke<std::int32_t>(layout::kGameMode, layout::kModeMap);
  for (int k = 0; k < layout::kSpiritBeadCount; ++k) {
    Poke(layout::kSpiritBeads + static_cast<Address>(k), kSpiritBeadUses[k]);
  }
}

void WriteSoundVolumes() {
  // Effect volumes are floats one pointer away from their root; music volumes are int32 and two
  // pointers away, through an owner object.
  Poke<std::uint32_t>(layout::kEffectVolumeRoot, layout::kEffectVolumeBlock);
  Poke<float>(layout::kEffectVolumeBlock + layout::volume::kEffect1, 0.8f);
  Poke<float>(layout::kEffectVolumeBlock + layout::volume::kEffect2, 0.8f);
  Poke<std::uint32_t>(layout::kMusicVolumeRoot, layout::kMusicVolumeOwner);
  Poke<std::uint32_t>(layout::kMusicVolumeOwner + layout::volume::kMusicObject,
                      layout::kMusicVolumeBlock);
  Poke<std::int32_t>(layout::kMusicVolumeBlock + layout::volume::kMusic1, 800);
  Poke<std::int32_t>(layout::kMusicVolumeBlock + layout::volume::kMusic2, 800);
}

}  // namespace

// Levels of 0 or less give 0; then 1 gives 200, 2 gives 520 and 14 gives 13720. Results fit in 32
// bits up to level 5981.
std::int32_t LevelTableEntry(int level) {
  if (level <= 0) return 0;
  return 60 * level * level + 140 * level;
}

void FillInitialState(const std::string& version) {
  WriteVersion(version);
  WriteCodeOperands();
  WriteImageData();
  WriteMembers();
  WriteActorsAndLeader();
  WriteContexts();
  WriteSoundVolumes();
  FillMiscState();
  // Inventory entries point at item records by catalog row, so FillItemTable and
  // FillInventoryState must be given the same catalogs.
  const GameCatalogs catalogs = ReadGameCatalogs();
  FillItemTable(catalogs);
  FillItemEffects(catalogs);
  FillSkillTable(catalogs);
  FillComboTable(catalogs);
  FillEnemyTable(catalogs);
  FillStoryState();
  FillSkillsState(catalogs);
  FillInventoryState(catalogs);
}

}  // namespace sim
