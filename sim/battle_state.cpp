#include "battle_state.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstdint>

#include "battle_layout.h"
#include "game_memory.h"
#include "inventory_state.h"

namespace sim {
namespace {

using layout::Address;
namespace c = layout::combatant;
namespace g = layout::gauge;
namespace st = layout::status;

constexpr double kStepSeconds = 0.1;
constexpr std::int32_t kGaugePerStep = 250;  // a plain combatant acts about every 4.6 s
constexpr int kEnemyStatusRoundsAtStart = 3;
// Our own starting bonus values for the member side.
constexpr float kMemberBonuses[c::kBonusCount] = {10, 10, 5, 5, 0, 0, 0, 1};

Address BattleDataWord() {
  return PeekAddress(layout::kGameContextPointer) + layout::game_context::kBattleData;
}

Address BattleData() {
  return PeekAddress(BattleDataWord());
}

static_assert(layout::kMovedBattleDataBlock % layout::kPageSize == 0 &&
              layout::kBattleDataSize % layout::kPageSize == 0);
static_assert(layout::kMovedBattleDataBlock >= inventory_layout::kHeapPage + layout::kPageSize ||
              layout::kMovedBattleDataBlock + layout::kBattleDataSize <=
                  inventory_layout::kHeapPage);

// The second block for the battle data, mapped once on first use. Stays mapped for good.
bool MapMovedBlock() {
  static bool mapped = false;
  if (mapped) return true;
  void* wanted = reinterpret_cast<void*>(std::uintptr_t{layout::kMovedBattleDataBlock});
  void* got = mmap(wanted, layout::kBattleDataSize, PROT_READ | PROT_WRITE,
                   MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED_NOREPLACE, -1, 0);
  mapped = got == wanted;
  if (!mapped && got != MAP_FAILED) munmap(got, layout::kBattleDataSize);
  return mapped;
}

// The battle data go to the other block, all of them (level table, encounter value and the
// rest); the block they leave is reused for other data at once.
void MoveBattleData() {
  const Address from = BattleData();
  // Battle data someone else's pointer leads to are not ours to move.
  if (from != layout::kBattleDataBlock && from != layout::kMovedBattleDataBlock) return;
  const Address to = from == layout::kMovedBattleDataBlock ? layout::kBattleDataBlock
                                                           : layout::kMovedBattleDataBlock;
  for (Address k = 0; k < layout::kBattleDataSize; ++k) {
    Poke(to + k, Peek<std::uint8_t>(from + k));
  }
  Poke<std::uint32_t>(BattleDataWord(), to);
  for (Address k = 0; k < layout::kBattleDataSize; k += 4) Poke(from + k, layout::kReusedWord);
}

Address Combatant(int slot) {
  return BattleData() + layout::battle::kCombatantRecords +
         static_cast<Address>(slot) * layout::battle::kCombatantStride;
}

Address Field(int slot, std::int32_t offset) {
  return Combatant(slot) + static_cast<Address>(offset);
}

Address GaugeOwnerWord() {
  return PeekAddress(layout::kGameContextPointer) + layout::game_context::kActionGaugeOwner;
}

Address GaugeField(int slot, Address field) {
  return layout::kActionGaugeBlock + g::kEntries + static_cast<Address>(slot) * g::kEntryStride +
         field;
}

std::int32_t Jing(int slot) {
  return Peek<std::int32_t>(Field(slot, c::kJing));
}

bool StatusOn(int slot, int status) {
  return Peek<std::uint8_t>(Field(slot, c::kStatusFlags + status)) != 0;
}

void SetStatus(int slot, int status, int rounds) {
  Poke<std::uint8_t>(Field(slot, c::kStatusFlags + status), 1);
  Poke<std::int16_t>(Field(slot, c::kStatusRounds + 2 * status), static_cast<std::int16_t>(rounds));
}

bool MemberPresent(int slot) {
  return Peek<std::uint8_t>(layout::kPartyPresence + static_cast<Address>(slot)) == 1;
}

bool Fighting(int slot) {
  if (slot < layout::kFirstEnemy && !MemberPresent(slot)) return false;
  return Jing(slot) > 0;
}

Address MemberRecord(int slot) {
  return layout::kMemberRecords + static_cast<Address>(slot) * layout::kMemberRecordStride;
}

void Hurt(int slot, std::int32_t amount) {
  const std::int32_t left = Jing(slot) - amount;
  // Members are left on their last point; enemies fall at 0 and die.
  if (slot < layout::kFirstEnemy) {
    Poke<std::int32_t>(Field(slot, c::kJing), std::max(1, left));
  } else if (left <= 0) {
    Poke<std::int32_t>(Field(slot, c::kJing), 0);
    // A fallen enemy keeps no status but "死亡".
    for (int s = 0; s < c::kStatusCount; ++s) {
      Poke<std::uint8_t>(Field(slot, c::kStatusFlags + s), 0);
      Poke<std::int16_t>(Field(slot, c::kStatusRounds + 2 * s), 0);
    }
    SetStatus(slot, st::kDead, 0);
    Poke<std::int32_t>(GaugeField(slot, g::kAction), 0);
    Poke<std::int32_t>(GaugeField(slot, g::kSpell), 0);
  } else {
    Poke<std::int32_t>(Field(slot, c::kJing), left);
  }
}

// A status's rounds run down with each action of its bearer; at 0 the status is gone.
void WearStatuses(int slot) {
  for (int s = 0; s < c::kStatusCount; ++s) {
    if (!StatusOn(slot, s) || s == st::kDead) continue;
    const Address rounds = Field(slot, c::kStatusRounds + 2 * s);
    const std::int16_t left = static_cast<std::int16_t>(Peek<std::int16_t>(rounds) - 1);
    Poke<std::int16_t>(rounds, std::max<std::int16_t>(0, left));
    if (left <= 0) Poke<std::uint8_t>(Field(slot, c::kStatusFlags + s), 0);
  }
}

int FirstLiving(int from, int to) {
  for (int slot = from; slot < to; ++slot) {
    if (Fighting(slot)) return slot;
  }
  return -1;
}

void Act(int slot) {
  for (int s = st::kPoisonFirst; s <= st::kPoisonLast; ++s) {
    if (StatusOn(slot, s))
      Hurt(slot, std::max(1, Peek<std::int32_t>(Field(slot, c::kJingMax)) / 20));
  }
  if (!Fighting(slot)) return;
  const bool member = slot < layout::kFirstEnemy;
  const int target = member ? FirstLiving(layout::kFirstEnemy, layout::kCombatantCount)
                            : FirstLiving(0, layout::kFirstEnemy);
  if (target >= 0) {
    std::int32_t damage = member ? 60 + 15 * slot : 20 + 4 * slot;
    if (StatusOn(slot, st::kAttackUp)) damage = damage * 3 / 2;
    if (StatusOn(target, st::kDefenceUp)) damage /= 2;
    Hurt(target, damage);
  }
  if (member) {
    // 精 recovery: the bonus is a percentage of the maximum, given back with each action.
    const float recovery = Peek<float>(Field(slot, c::kBonuses + 4 * 4));
    const std::int32_t maximum = Peek<std::int32_t>(Field(slot, c::kJingMax));
    const auto healed = static_cast<std::int32_t>(static_cast<float>(maximum) * recovery / 100.0f);
    if (healed > 0) {
      Poke<std::int32_t>(Field(slot, c::kJing), std::min(maximum, Jing(slot) + healed));
    }
  }
  WearStatuses(slot);
}

// One combatant's gauges for one step.
void StepGauges(int slot, int* enemy_actions) {
  const Address action = GaugeField(slot, g::kAction);
  const Address spell = GaugeField(slot, g::kSpell);
  if (!Fighting(slot) || StatusOn(slot, st::kHeld) || StatusOn(slot, st::kAsleep)) return;
  std::int32_t rate = kGaugePerStep;
  if (StatusOn(slot, st::kSpeedUp)) rate = rate * 3 / 2;
  if (StatusOn(slot, st::kSpeedDown)) rate = rate / 2;

  if (Peek<std::int32_t>(action) == 0 && Peek<std::int32_t>(spell) > 0) {
    const std::int32_t charged = Peek<std::int32_t>(spell) + rate;
    if (charged < g::kFull) {
      Poke(spell, charged);
      return;
    }
    // The spell goes off over the whole other side.
    const bool member = slot < layout::kFirstEnemy;
    const int from = member ? layout::kFirstEnemy : 0;
    const int to = member ? layout::kCombatantCount : layout::kFirstEnemy;
    for (int target = from; target < to; ++target) {
      if (Fighting(target)) Hurt(target, member ? 80 : 30);
    }
    Poke<std::int32_t>(spell, 0);
    Poke<std::int32_t>(action, 1);
    return;
  }
  const std::int32_t raised = Peek<std::int32_t>(action) + rate;
  if (raised < g::kFull) {
    Poke(action, raised);
    return;
  }
  Act(slot);
  Poke<std::int32_t>(action, 0);
  // Every third enemy action an enemy that may still cast starts to prepare a spell instead.
  if (slot >= layout::kFirstEnemy && ++*enemy_actions % 3 == 0 && !StatusOn(slot, st::kSealed) &&
      Fighting(slot)) {
    Poke<std::int32_t>(spell, 1);
  } else {
    Poke<std::int32_t>(action, 1);
  }
}

}  // namespace

void BattleState::FollowGameMode() {
  const bool battle = Peek<std::int32_t>(layout::kGameMode) == layout::kModeBattle;
  if (battle && !active_) Begin();
  if (!battle && active_) End();
}

void BattleState::Begin() {
  active_ = true;
  carry_ = 0;
  enemy_actions_ = 0;
  const int enemies = 3 + battles_ % 3;  // the last enemy slot always stays empty
  ++battles_;

  // Every record from the first one's hidden-bar flag on starts empty, as does each gauge.
  for (int slot = 0; slot < layout::kCombatantCount; ++slot) {
    const Address record = Combatant(slot) + static_cast<Address>(c::kHiddenBar);
    for (Address k = 0; k < layout::battle::kCombatantStride; ++k)
      Poke<std::uint8_t>(record + k, 0);
  }
  Poke<std::uint32_t>(GaugeOwnerWord(), layout::kActionGaugeBlock);
  for (Address k = 0; k < g::kEntries + layout::kCombatantCount * g::kEntryStride; ++k) {
    Poke<std::uint8_t>(layout::kActionGaugeBlock + k, 0);
  }

  for (int slot = 0; slot < layout::kFirstEnemy; ++slot) {
    if (!MemberPresent(slot)) continue;
    const Address member = MemberRecord(slot);
    for (const layout::VitalField& vital : layout::kVitals) {
      const std::int32_t index = static_cast<std::int32_t>(&vital - layout::kVitals);
      Poke(Field(slot, c::kJing + 8 * index), Peek<std::int32_t>(member + vital.current));
      Poke(Field(slot, c::kJingMax + 8 * index), Peek<std::int32_t>(member + vital.maximum));
    }
    for (int b = 0; b < c::kBonusCount; ++b)
      Poke(Field(slot, c::kBonuses + 4 * b), kMemberBonuses[b]);
    Poke<std::int32_t>(GaugeField(slot, g::kAction), 1000 * (slot + 1));
  }
  // The first member starts poisoned.
  if (MemberPresent(0)) SetStatus(0, st::kPoisonFirst, 3);

  for (int k = 0; k < enemies; ++k) {
    const int slot = layout::kFirstEnemy + k;
    const std::int32_t jing = 300 + 80 * k;
    const std::int32_t values[] = {jing, jing, 100, 100, 80, 80};
    for (int i = 0; i < 6; ++i) Poke(Field(slot, 4 * i), values[i]);
    Poke<std::int32_t>(GaugeField(slot, g::kAction), 2000 + 1500 * k);
  }
  // The first enemy is a boss that hides its 精 bar and starts with its defence up; the second
  // starts with its attack up.
  Poke<std::uint8_t>(Field(layout::kFirstEnemy, c::kHiddenBar), 1);
  SetStatus(layout::kFirstEnemy, st::kDefenceUp, kEnemyStatusRoundsAtStart);
  SetStatus(layout::kFirstEnemy + 1, st::kAttackUp, kEnemyStatusRoundsAtStart);
}

void BattleState::End() {
  active_ = false;
  // The members leave the battle with the vital values they have in it.
  for (int slot = 0; slot < layout::kFirstEnemy; ++slot) {
    if (!MemberPresent(slot)) continue;
    const Address member = MemberRecord(slot);
    for (const layout::VitalField& vital : layout::kVitals) {
      const std::int32_t index = static_cast<std::int32_t>(&vital - layout::kVitals);
      const std::int32_t value = Peek<std::int32_t>(Field(slot, c::kJing + 8 * index));
      const std::int32_t maximum = Peek<std::int32_t>(member + vital.maximum);
      Poke(member + vital.current, std::clamp(value, 1, std::max(1, maximum)));
    }
  }
  // Outside battle the gauges lead nowhere.
  Poke<std::uint32_t>(GaugeOwnerWord(), 0);
  if (memory_moves_) MoveBattleData();
}

bool BattleState::SetMemoryMoves(bool moves) {
  if (moves && !MapMovedBlock()) return false;
  memory_moves_ = moves;
  return true;
}

void BattleState::Advance(double seconds) {
  if (!active_) return;
  carry_ += seconds;
  for (; carry_ >= kStepSeconds && active_; carry_ -= kStepSeconds) Step();
}

void BattleState::Step() {
  for (int slot = layout::kFirstEnemy; slot < layout::kCombatantCount; ++slot) {
    // "死亡" takes an enemy at once; "濒死" leaves it a single point.
    if (Jing(slot) > 0 && StatusOn(slot, st::kDead)) Hurt(slot, Jing(slot));
    if (Jing(slot) > 1 && StatusOn(slot, st::kNearDeath)) {
      Poke<std::int32_t>(Field(slot, c::kJing), 1);
    }
  }
  for (int slot = 0; slot < layout::kCombatantCount; ++slot) StepGauges(slot, &enemy_actions_);
  if (FirstLiving(layout::kFirstEnemy, layout::kCombatantCount) < 0) {
    // All enemies down: the battle is won and the game goes back to the map.
    Poke<std::int32_t>(layout::kGameMode, layout::kModeMap);
    End();
  }
}

}  // namespace sim
