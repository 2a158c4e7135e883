// The map the player is on, as the supported game build keeps it: two fixed tables of equal
// object records (outdoor and indoor maps), the monster table, the map state word and the map
// layer. The simulated game's own reading of the layout; shares nothing with the editor.
#pragma once

#include <cstdint>

#include "game_layout.h"

namespace sim::layout::map {

// Outdoor table: slots 0..100; indoor table: slots 0..20; one 0x380-byte record each.
inline constexpr Address kObjectStride = 0x380;
inline constexpr int kOutdoorSlots = 101;
inline constexpr int kIndoorSlots = 21;

namespace object {
inline constexpr Address kUseState = 0x00;      // int16: 0 untouched, 1 used
inline constexpr Address kShown = 0x5D;         // byte: 1 on the map
inline constexpr Address kSecondFlag = 0x5E;    // byte
inline constexpr Address kPosition = 0x84;      // three floats
inline constexpr Address kKind = 0xA4;          // byte
inline constexpr Address kLayer = 0xA6;         // byte
inline constexpr Address kChestElement = 0xA7;  // byte 0..4
inline constexpr Address kChestItems = 0xA8;    // five int32 item ids; a mechanism's opener
inline constexpr Address kChestMoney = 0xAC;    // int32, a money chest's sum
inline constexpr Address kDestination = 0xDC;   // int32, an exit's destination
}  // namespace object

namespace kind {
inline constexpr std::uint8_t kExit = 0;
inline constexpr std::uint8_t kDoor = 14;
inline constexpr std::uint8_t kStairs = 25;
inline constexpr std::uint8_t kMoneyChest = 24;
inline constexpr std::uint8_t kBigChest = 26;
inline constexpr std::uint8_t kSmallChest = 41;
inline constexpr std::uint8_t kMemberMechanism = 12;
inline constexpr std::uint8_t kMechanism19 = 19;
inline constexpr std::uint8_t kMechanism23 = 23;
inline constexpr std::uint8_t kCrowdMechanism = 29;
inline constexpr std::uint8_t kSavePoint = 42;
}  // namespace kind

// Monster records of 0x2200 bytes; the first byte is the presence flag (1 present, 0 removed).
inline constexpr Address kMonsterStride = 0x2200;
inline constexpr int kMonsterRecords = 51;
// The map state word reads 2 while monsters walk the map.
inline constexpr std::int32_t kMonstersWalk = 2;

constexpr Address OutdoorObject(int slot) {
  return kOutdoorMapObjects + static_cast<Address>(slot) * kObjectStride;
}
constexpr Address IndoorObject(int slot) {
  return kIndoorMapObjects + static_cast<Address>(slot) * kObjectStride;
}
constexpr Address MonsterFlag(int record) {
  return kMonsterTable + static_cast<Address>(record) * kMonsterStride;
}

static_assert(IsMapped(OutdoorObject(kOutdoorSlots)) && IsMapped(IndoorObject(kIndoorSlots)));
static_assert(IndoorObject(kIndoorSlots) <= kMapStateWord);

}  // namespace sim::layout::map
