#pragma once

#include <cstdint>
#include <optional>

struct GameLink;
class ProcessMemory;

// The mini-game timers and switches of the group "小游戏时间". Most values hang off pointers the
// game keeps: P is the battle data (BattleDataAddress), S the scene context the scene-context
// entry points at. Every pointer is read afresh; a chain that cannot be read leads to an address
// whose reads fail and whose writes go nowhere.
namespace mini_game {
// In the battle data.
inline constexpr uint32_t kEncounterValue = 0x50B8;  // int32; 32 or less: no random encounters
inline constexpr uint32_t kSwordGauge = 0x440;       // float
inline constexpr int32_t kEncountersStopped = 32;
// In the scene context.
inline constexpr uint32_t kSkiingTime = 0x11A0;      // int32
inline constexpr uint32_t kAppraisalHolder = 0x6C0;  // pointer; the time lies at +0x1838
inline constexpr uint32_t kAppraisalTime = 0x1838;   // int32
inline constexpr int32_t kAppraisalTimeLimit = 100;
// The magic-sword icon: scene context +0x45C, then +0x24, then +4, then the flag at +0x38.
inline constexpr uint32_t kIconChain[] = {0x45C, 0x24, 0x4};
inline constexpr uint32_t kIconFlag = 0x38;
// The boat: the boat entry points at a holder whose +0x14 points at the boat; its life is at
// +0x15C and its +0x24 leads (through one more pointer) to the record with two floats. Which of
// the two floats holds the life and which a tenth of it is not known: the life box writes v div 10
// to +0x74 and v to +0x9C, the lock 1000 to +0x74 and 100 to +0x9C. So they are named by offset.
inline constexpr uint32_t kBoat = 0x14;
inline constexpr uint32_t kBoatLife = 0x15C;
inline constexpr uint32_t kBoatRecordHolder = 0x24;
inline constexpr uint32_t kBoatFloat74 = 0x74;
inline constexpr uint32_t kBoatFloat9C = 0x9C;
// What the boat-life lock keeps.
inline constexpr int32_t kBoatLifeFloor = 1000;
inline constexpr float kBoatHeldAt74 = 1000.0f;
inline constexpr float kBoatHeldAt9C = 100.0f;
inline constexpr float kSwordGaugeHeld = 200.0f;
}  // namespace mini_game

// The timers the four time locks hold.
enum class MiniGameTime { Infiltration, Dialogue, Skiing, Appraisal };

// What the battle refresh shows in the group: outside battle the boat and the four times, in
// battle the sword gauge and icon. Values not read on this tick stay empty.
struct MiniGameReading {
  bool inBattle = false;
  std::optional<float> swordGauge;
  std::optional<bool> swordIconShown;
  std::optional<int32_t> boatLife;
  std::optional<float> infiltrationTime;
  std::optional<int32_t> dialogueTime;
  std::optional<int32_t> skiingTime;
  std::optional<int32_t> appraisalTime;
  std::optional<bool> appraisalOn;
};
MiniGameReading ReadMiniGames(const ProcessMemory& memory, const GameLink& game);

// Box writes, v already converted from the box's text.
void WriteSwordGauge(const ProcessMemory& memory, const GameLink& game, int32_t v);
// Only outside battle: the life, v div 10 and v as floats into the boat record.
void WriteBoatLife(const ProcessMemory& memory, const GameLink& game, int32_t v);
// The appraisal time is written at most 100; the lock tick writes the box's value unclamped.
void WriteMiniGameTime(const ProcessMemory& memory, const GameLink& game, MiniGameTime time,
                       int32_t v, bool clampAppraisal = true);

// Lock ticks.
void HoldSwordGauge(const ProcessMemory& memory, const GameLink& game);
void HoldSwordIcon(const ProcessMemory& memory, const GameLink& game);
void HoldBoatLife(const ProcessMemory& memory, const GameLink& game);

// "魔剑技图标": in battle only (none outside). Writes the flag's opposite and returns whether the
// icon is now shown.
std::optional<bool> ToggleSwordIcon(const ProcessMemory& memory, const GameLink& game);
// "是否鉴定": writes the switch's opposite; true when it is now on. The switch is the one byte at
// its address (0 off, 1 on); the pawnshop investment begins three bytes after it.
bool ToggleAppraisal(const ProcessMemory& memory, const GameLink& game);

// "不遇敌模式": with encounters running (value above 32) keeps the value and stops them; with
// encounters stopped writes the kept value back. `savedValue` is the value kept from the last stop.
struct EncounterSwitch {
  bool stopped = false;    // encounters are off now
  int32_t savedValue = 0;  // what to keep for the next switch back
};
std::optional<EncounterSwitch> SwitchEncounters(const ProcessMemory& memory, const GameLink& game,
                                                int32_t savedValue);
