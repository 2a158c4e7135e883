// The battle as the supported game build keeps it, written down for the simulated game: the
// eleven combatant records inside the battle data and the action gauges behind the game context.
// Like game_layout.h, this is the simulated game's own reading of the game's layout.
#pragma once

#include <cstdint>

#include "game_layout.h"

namespace sim::layout {

// Eleven combatant slots: 0..4 are the member slots 0..4, 5..10 enemies 1..6.
inline constexpr int kCombatantCount = 11;
inline constexpr int kFirstEnemy = 5;

// Fields of a combatant record at P + battle::kCombatantRecords + k * battle::kCombatantStride,
// as signed offsets from the record.
namespace combatant {
inline constexpr std::int32_t kHiddenBar = -8;  // byte: 1 hides a boss's 精 bar
inline constexpr std::int32_t kJing = 0x00;     // int32
inline constexpr std::int32_t kJingMax = 0x04;
inline constexpr std::int32_t kQi = 0x08;
inline constexpr std::int32_t kQiMax = 0x0C;
inline constexpr std::int32_t kShen = 0x10;
inline constexpr std::int32_t kShenMax = 0x14;
// Eight floats for the member side: lower 气 cost, lower 神 cost, critical hits, special moves,
// 精, 气 and 神 recovery, experience gain.
inline constexpr std::int32_t kBonuses = 0x44;
inline constexpr int kBonusCount = 8;
inline constexpr std::int32_t kStatusFlags = 0x22A;   // 26 bytes, non-zero = on
inline constexpr std::int32_t kStatusRounds = 0x27C;  // 26 int16
inline constexpr int kStatusCount = 26;
}  // namespace combatant

// The battle statuses by number.
namespace status {
inline constexpr int kPoisonFirst = 0, kPoisonLast = 4;  // five poisons
inline constexpr int kAttackUp = 5, kDefenceUp = 7, kSpeedUp = 11, kSpeedDown = 12;
inline constexpr int kHeld = 13, kSealed = 14, kAsleep = 16;  // 定, 封, 眠
inline constexpr int kNearDeath = 23, kDead = 24;
}  // namespace status

// The action gauges: the game context's gauge owner points at this block; entry k of the slot
// numbering above starts at block + kEntries + k * kEntryStride.
// The battle's slice of the spare blocks.
inline constexpr Address kBattleSpareBegin = 0xDFB000;
inline constexpr Address kBattleSpareEnd = 0xDFC000;
inline constexpr Address kActionGaugeBlock = kBattleSpareBegin;
namespace gauge {
inline constexpr Address kEntries = 0x20;
inline constexpr Address kEntryStride = 0x28;
inline constexpr Address kAction = 0x0;  // int32: rises while waiting; acts at kFull
inline constexpr Address kSpell = 0x4;  // int32: rises while a spell is prepared; goes off at kFull
inline constexpr std::int32_t kFull = 11500;
}  // namespace gauge

// When the battle data move (see BattleState::SetMemoryMoves), they go back and forth between
// kBattleDataBlock and this heap block of the same size, mapped on demand outside the static data
// like the inventory's heap page; the block left behind is filled with kReusedWord, as a game's
// heap hands freed memory to something else.
inline constexpr Address kMovedBattleDataBlock = 0x02410000;
inline constexpr std::uint32_t kReusedWord = 0x5EB1A7E0;

static_assert(kBattleSpareBegin >= kFreeBlocksBegin && kBattleSpareEnd <= kSpareEnd);
static_assert(kActionGaugeBlock >= kBattleSpareBegin &&
              kActionGaugeBlock + gauge::kEntries + kCombatantCount * gauge::kEntryStride <=
                  kBattleSpareEnd);
static_assert(battle::kCombatantRecords + kCombatantCount * battle::kCombatantStride <=
              battle::kLevelTable);

}  // namespace sim::layout
