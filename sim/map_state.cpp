#include "map_state.h"

#include <array>
#include <cmath>
#include <cstdint>

#include "game_layout.h"
#include "game_memory.h"
#include "map_layout.h"

namespace sim {
namespace {

using layout::Address;
namespace m = layout::map;
namespace o = layout::map::object;
namespace k = layout::map::kind;

struct Position {
  float x, y, z;
};

// One placed object of a map. Items are catalog ids (the item catalog numbers them from 1001);
// for a mechanism the first "item" is its opener.
struct Placed {
  int slot;
  std::uint8_t kind;
  Position at;
  std::uint8_t layer = 0;
  std::int32_t destination = 0;
  std::array<std::int32_t, 5> items{};
  std::uint8_t element = 0;
};

// Map 0's outdoor objects: every kind the editor looks for, including exits it must pass over
// (no destination, or no place on the map), a money chest without an item, and plain elements.
constexpr Placed kOutdoor[] = {
    {0, k::kExit, {100.0f, 0.0f, 200.0f}, 0, 11},
    {1, k::kMoneyChest, {150.5f, 2.0f, -40.25f}, 0, 0, {0, 500, 0, 0, 0}},
    {2, k::kSmallChest, {-80.0f, 4.0f, 60.0f}, 1, 0, {1003, 0, 0, 0, 0}},
    {3, k::kBigChest, {320.0f, 8.0f, 12.7f}, 0, 0, {1005, 1006, 1007, 0, 1002}, 2},
    {4, 7, {10.0f, 0.0f, 10.0f}},
    {5, k::kDoor, {55.0f, 0.0f, 55.0f}, 0, 0},
    {6, k::kStairs, {0.0f, 0.0f, 0.0f}, 0, 9},
    {7, k::kMemberMechanism, {-200.0f, 0.0f, -200.0f}, 0, 0, {2, 0, 0, 0, 0}},
    {8, k::kMechanism19, {-210.0f, 0.0f, -190.0f}},
    {9, k::kMechanism23, {-220.0f, 0.0f, -180.0f}},
    {10, k::kCrowdMechanism, {-230.0f, 0.0f, -170.0f}, 0, 0, {3, 0, 0, 0, 0}},
    {11, k::kSavePoint, {400.0f, 0.0f, -400.0f}},
    {12, k::kStairs, {600.0f, 30.0f, 650.0f}, 2, 12},
    {13, k::kSmallChest, {700.0f, 0.0f, 710.0f}, 0, 0, {1001, 0, 0, 0, 0}},
    {20, 3, {20.0f, 1.0f, 30.0f}},
    {21, 5, {25.0f, 1.0f, 35.0f}},
    {30, k::kMoneyChest, {-700.0f, 0.0f, 90.0f}, 0, 0, {1004, 1200, 0, 0, 0}},
    {40, 9, {45.0f, 2.0f, 45.0f}},
};

// Indoor objects: a plain element in slot 0 (the slot the editor lends as a save point), a chest
// of each kind and a save point.
constexpr Placed kIndoor[] = {
    {0, 3, {5.0f, 0.0f, 5.0f}},
    {1, k::kMoneyChest, {12.0f, 0.0f, 14.0f}, 0, 0, {0, 80, 0, 0, 0}},
    {2, k::kSmallChest, {16.0f, 0.0f, 18.0f}, 0, 0, {1002, 0, 0, 0, 0}},
    {3, k::kBigChest, {20.0f, 0.0f, 22.0f}, 1, 0, {1008, 1001, 0, 0, 0}, 4},
    {7, k::kSavePoint, {30.0f, 0.0f, 30.0f}},
};

// Each map moves its objects and sends its exits elsewhere, so that a map change shows.
constexpr float kMapShift = 1000.0f;
// How near an exit the leader must stand to go through it.
constexpr float kExitReach = 1.0f;

int current_map = 0;

void Clear(Address record) {
  for (Address at = 0; at < m::kObjectStride; at += 4) Poke<std::uint32_t>(record + at, 0);
}

void Place(Address record, const Placed& p, int map) {
  Clear(record);
  const float shift = kMapShift * static_cast<float>(map);
  Poke<std::int16_t>(record + o::kUseState, 0);
  Poke<std::uint8_t>(record + o::kShown, 1);
  Poke<std::uint8_t>(record + o::kSecondFlag, 0);
  // An object placed at the origin stays there: it has no place on any map.
  const bool nowhere = p.at.x == 0 && p.at.y == 0 && p.at.z == 0;
  Poke<float>(record + o::kPosition, nowhere ? 0.0f : p.at.x + shift);
  Poke<float>(record + o::kPosition + 4, p.at.y);
  Poke<float>(record + o::kPosition + 8, nowhere ? 0.0f : p.at.z - shift);
  Poke<std::uint8_t>(record + o::kKind, p.kind);
  Poke<std::uint8_t>(record + o::kLayer, p.layer);
  Poke<std::uint8_t>(record + o::kChestElement, p.element);
  for (int i = 0; i < 5; ++i) {
    Poke<std::int32_t>(record + o::kChestItems + 4 * static_cast<Address>(i), p.items[i]);
  }
  const std::int32_t destination = p.destination > 0 ? p.destination + 100 * map : 0;
  Poke<std::int32_t>(record + o::kDestination, destination);
}

// Slots no object of the map uses are empty records; a map change empties them again.
template <std::size_t N>
void FillTable(Address (*slot_address)(int), int slots, const Placed (&placed)[N], int map) {
  for (int s = 0; s < slots; ++s) Clear(slot_address(s));
  for (const Placed& p : placed) Place(slot_address(p.slot), p, map);
}

Address ActorRecord(int slot) {
  return layout::kActorRecords + static_cast<Address>(slot) * layout::kActorRecordStride;
}

void PokeFloats(Address address, Position p) {
  Poke(address, p.x);
  Poke(address + 4, p.y);
  Poke(address + 8, p.z);
}

}  // namespace

void FillMapObjects(int map) {
  map = map % kMapCount;
  FillTable(m::OutdoorObject, m::kOutdoorSlots, kOutdoor, map);
  FillTable(m::IndoorObject, m::kIndoorSlots, kIndoor, map);
  // Two monsters in three walk the map.
  for (int r = 0; r < m::kMonsterRecords; ++r) {
    Poke<std::uint8_t>(m::MonsterFlag(r), (r + map) % 3 == 2 ? 0 : 1);
  }
  Poke<std::int32_t>(layout::kMapStateWord, m::kMonstersWalk);
  Poke<std::int32_t>(layout::kMapLayer, 0);
}

bool ChangeMap(int map) {
  if (map < 0) return false;
  current_map = map % kMapCount;
  FillMapObjects(map);
  // The party comes in at the map's entrance, the figures a few steps apart.
  const float shift = kMapShift * static_cast<float>(map % kMapCount);
  for (int s = 0; s < layout::kMemberCount; ++s) {
    const Position at{-50.0f + shift + 20.0f * static_cast<float>(s), 0.0f,
                      75.0f - shift + 10.0f * static_cast<float>(s)};
    PokeFloats(ActorRecord(s) + layout::actor::kPositionCopy, at);
    PokeFloats(ActorRecord(s) + layout::actor::kPosition, at);
  }
  std::int32_t leader = Peek<std::int32_t>(layout::kLeaderIndex);
  if (leader < 0 || leader >= layout::kMemberCount) leader = 0;
  const Address leader_position = ActorRecord(leader) + layout::actor::kPosition;
  // The party list lives where the game's pointer says; a pointer someone has bent is left be.
  const Address party_list = PeekAddress(layout::kPartyListPointer) + layout::party_list::kEntry;
  const Address current = party_list + layout::party_list::kCurrentPosition;
  if (current >= layout::kStaticDataBegin && current + 12 <= layout::kStaticDataEnd) {
    PokeFloats(current, {Peek<float>(leader_position), Peek<float>(leader_position + 4),
                         Peek<float>(leader_position + 8)});
  }
  return true;
}

bool WalkThroughExit() {
  std::int32_t leader = Peek<std::int32_t>(layout::kLeaderIndex);
  if (leader < 0 || leader >= layout::kMemberCount) return false;
  const Address position = ActorRecord(leader) + layout::actor::kPosition;
  const float x = Peek<float>(position);
  const float z = Peek<float>(position + 8);
  for (int s = 0; s < m::kOutdoorSlots; ++s) {
    const Address exit = m::OutdoorObject(s);
    const std::uint8_t kind = Peek<std::uint8_t>(exit + o::kKind);
    if (kind != k::kExit && kind != k::kDoor && kind != k::kStairs) continue;
    if (Peek<std::int32_t>(exit + o::kDestination) <= 0) continue;
    const float ex = Peek<float>(exit + o::kPosition);
    const float ez = Peek<float>(exit + o::kPosition + 8);
    if (ex == 0 && ez == 0) continue;
    if (std::fabs(ex - x) <= kExitReach && std::fabs(ez - z) <= kExitReach) {
      return ChangeMap(current_map + 1);
    }
  }
  return false;
}

}  // namespace sim
