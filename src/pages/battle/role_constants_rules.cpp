/*
 * Reads and edits a table of 24 floats in the running game's memory, starting from the table
 * address held in GameLink. RoleConstantAddress turns a constant's number into an address, and the
 * reads and writes go through it. Values reach the caller as whole numbers by way of WholePart, so
 * fractions are dropped both for display and before a step. Nothing is kept between calls; the
 * game's memory holds the only state.
 */
#include "pages/battle/role_constants_rules.h"

#include <cmath>
#include <cstring>
#include <limits>

#include "link/game_watcher.h"
#include "link/process_memory.h"

namespace {

// Position carries the number: constant k sits at index k - 1, so constant 20 is kLabels[19].
// Moving a label would put it beside another constant's value.
constexpr const char* kLabels[kRoleConstantCount] = {
    "运动范围1",     "运动范围2",    "运动范围3",    "运动速度1",   "运动速度2",   "运动速度3",
    "锁敌范围1",     "锁敌范围2",    "锁敌范围3",    "锁敌范围4",   "追踪范围1",   "追踪范围2",
    "追踪范围3",     "追踪范围4",    "NPC走的范围?", "NPC走的速度", "NPC跑的速度", "NPC走的加速度",
    "NPC跑的加速度", "主角走的速度", "主角跑的速度", "跳远",        "跳远",        "重力加速度",
};

bool IsConstant(int constant) {
  return constant >= 1 && constant <= kRoleConstantCount;
}

}  // namespace

const char* RoleConstantLabel(int constant) {
  return IsConstant(constant) ? kLabels[constant - 1] : "";
}

int32_t WholePart(float value) {
  if (std::isnan(value)) return 0;
  // The limits are tested in double, which holds 2147483647 exactly where float does not, and
  // before the cast, which is undefined for a value out of range. 2.9 gives 2, -2.9 gives -2, and
  // 3e9 gives 2147483647.
  const double whole = std::trunc(static_cast<double>(value));
  if (whole >= static_cast<double>(std::numeric_limits<int32_t>::max())) {
    return std::numeric_limits<int32_t>::max();
  }
  if (whole <= static_cast<double>(std::numeric_limits<int32_t>::min())) {
    return std::numeric_limits<int32_t>::min();
  }
  return static_cast<int32_t>(whole);
}

uint32_t RoleConstantAddress(const GameLink& game, int constant) {
  if (!IsConstant(constant)) return 0;
  // Constant 20 lies at 0x14 * 19 = 0x17C past the start of the table.
  return game.table.roleConstantsTable + kRoleConstantStride * static_cast<uint32_t>(constant - 1);
}

std::array<int32_t, kRoleConstantCount> ReadRoleConstants(const ProcessMemory& memory,
                                                          const GameLink& game) {
  std::array<int32_t, kRoleConstantCount> values{};
  // The whole table in one read; should that fail, each constant on its own, as the game's
  // memory allows (a failed constant shows -1).
  constexpr size_t kTableBytes = kRoleConstantStride * (kRoleConstantCount - 1) + sizeof(float);
  // 0x14 * 23 + 4 = 464 bytes: the block ends with the last constant's float, so the read does not
  // depend on the rest of entry 24.
  std::array<char, kTableBytes> table;
  const bool whole =
      memory.ReadBlock(game.gamePid, RoleConstantAddress(game, 1), table.data(), table.size());
  for (int k = 1; k <= kRoleConstantCount; ++k) {
    float value;
    if (whole) {
      std::memcpy(&value, table.data() + kRoleConstantStride * static_cast<size_t>(k - 1),
                  sizeof value);
    } else {
      value = memory.ReadFloat(game.gamePid, RoleConstantAddress(game, k));
    }
    values[static_cast<size_t>(k - 1)] = WholePart(value);
  }
  return values;
}

void WriteRoleConstant(const ProcessMemory& memory, const GameLink& game, int constant,
                       int32_t value) {
  if (!IsConstant(constant)) return;
  memory.WriteFloat(game.gamePid, RoleConstantAddress(game, constant), static_cast<float>(value));
}

int SpeedConstantOf(Gait gait) {
  return gait == Gait::Walking ? kWalkingSpeedConstant : kRunningSpeedConstant;
}

// The fraction is lost on the way: 100.7 stepped by 5 becomes 105.
void StepSpeed(const ProcessMemory& memory, const GameLink& game, Gait gait, int64_t delta) {
  const uint32_t address = RoleConstantAddress(game, SpeedConstantOf(gait));
  // A step starts from the value the game holds: without it (the -1 fallback) the step would
  // write a speed made up from nothing.
  float now;
  if (!memory.ReadBlock(game.gamePid, address, &now, sizeof now)) return;
  const int64_t whole = WholePart(now);
  // Both parts are 32-bit, so the sum is exact before it becomes a float.
  memory.WriteFloat(game.gamePid, address, static_cast<float>(whole + delta));
}

void ResetSpeed(const ProcessMemory& memory, const GameLink& game, Gait gait) {
  memory.WriteFloat(game.gamePid, RoleConstantAddress(game, SpeedConstantOf(gait)),
                    gait == Gait::Walking ? kDefaultWalkingSpeed : kDefaultRunningSpeed);
}
