#pragma once

#include <array>
#include <cstdint>

struct GameLink;
class ProcessMemory;

// The game's movement constants of NPCs and the protagonist: 24 entries of 0x14 bytes, each
// starting with an IEEE single-precision float; the rest of an entry belongs to the game and is
// never touched. Constants are numbered 1..24 as the group shows them.
inline constexpr int kRoleConstantCount = 24;
inline constexpr uint32_t kRoleConstantStride = 0x14;

// Constants with a meaning of their own to the program.
inline constexpr int kChaseRange4Constant = 14;   // "追踪范围4": how far enemies chase
inline constexpr int kWalkingSpeedConstant = 20;  // "主角走的速度"
inline constexpr int kRunningSpeedConstant = 21;  // "主角跑的速度"
// The game's own protagonist speeds, which the reset buttons put back.
inline constexpr float kDefaultWalkingSpeed = 100.0f;
inline constexpr float kDefaultRunningSpeed = 200.0f;

// The box label of constant k (1..24), UTF-8. Constants 22 and 23 carry the same label.
const char* RoleConstantLabel(int constant);

// The float's whole part, truncated toward zero: what a box shows and what a step starts from.
// A value beyond the 32-bit range is held at its limit; a value that is not a number gives 0.
int32_t WholePart(float value);

// The address of constant k (1..24), or 0 for any other k.
uint32_t RoleConstantAddress(const GameLink& game, int constant);

// Every constant's whole part, constant k at index k - 1. A failed read shows -1.
std::array<int32_t, kRoleConstantCount> ReadRoleConstants(const ProcessMemory& memory,
                                                          const GameLink& game);

// Stores `value` as a float in constant k; a k outside 1..24 writes nothing.
void WriteRoleConstant(const ProcessMemory& memory, const GameLink& game, int constant,
                       int32_t value);

// The protagonist's two speeds and the three things their buttons do.
enum class Gait { Walking, Running };
int SpeedConstantOf(Gait gait);
// constant := its whole part + delta (a step down passes the step negated). Nothing is written
// when the constant cannot be read.
void StepSpeed(const ProcessMemory& memory, const GameLink& game, Gait gait, int64_t delta);
// constant := 100.0 for walking, 200.0 for running.
void ResetSpeed(const ProcessMemory& memory, const GameLink& game, Gait gait);
