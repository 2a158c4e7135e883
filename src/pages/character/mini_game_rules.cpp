/*
 * Reads and writes the mini-game values in the game process, finding each address anew on every
 * call. Battle splits the work: the sword gauge and icon are read and held in battle, the boat and
 * the times are read outside it. No state is kept between calls; the toggles decide from what the
 * game holds at that moment, and SwitchEncounters() gets the saved value from its caller and hands
 * one back in its result.
 */
#include "pages/character/mini_game_rules.h"

#include <algorithm>

#include "link/game_watcher.h"
#include "link/process_memory.h"
#include "pages/character/character_rules.h"

namespace {

using namespace mini_game;

// The signed read is cast so that an address from 0x80000000 up keeps its bits, and adding an
// offset then works in unsigned arithmetic.
uint32_t Pointer(const ProcessMemory& memory, const GameLink& game, uint32_t address) {
  return static_cast<uint32_t>(memory.ReadInt32(game.gamePid, address));
}

uint32_t SceneContext(const ProcessMemory& memory, const GameLink& game) {
  return Pointer(memory, game, game.table.sceneContextPointer);
}

// Each offset in the chain is followed by a read, while the last one is only added: [S+0x45C],
// then [+0x24], then [+0x4], and the flag's address is that result +0x38.
uint32_t SwordIconFlag(const ProcessMemory& memory, const GameLink& game) {
  uint32_t at = SceneContext(memory, game);
  for (uint32_t offset : kIconChain) at = Pointer(memory, game, at + offset);
  return at + kIconFlag;
}

uint32_t Boat(const ProcessMemory& memory, const GameLink& game) {
  return Pointer(memory, game, Pointer(memory, game, game.table.boatPointer) + kBoat);
}

// The inner read gives a holder whose first four bytes point at the record, hence the second read
// with no offset.
uint32_t BoatRecord(const ProcessMemory& memory, const GameLink& game) {
  return Pointer(memory, game, Pointer(memory, game, Boat(memory, game) + kBoatRecordHolder));
}

// Two times lie at addresses taken straight from the table, two behind pointers. The infiltration
// time is a float, the other three int32, so a caller must pick the matching access.
uint32_t TimeAddress(const ProcessMemory& memory, const GameLink& game, MiniGameTime time) {
  switch (time) {
    case MiniGameTime::Infiltration:
      return game.table.infiltrationTime;
    case MiniGameTime::Dialogue:
      return game.table.dialogueTime;
    case MiniGameTime::Skiing:
      return SceneContext(memory, game) + kSkiingTime;
    case MiniGameTime::Appraisal:
      return Pointer(memory, game, SceneContext(memory, game) + kAppraisalHolder) + kAppraisalTime;
  }
  return 0;
}

}  // namespace

MiniGameReading ReadMiniGames(const ProcessMemory& memory, const GameLink& game) {
  MiniGameReading reading;
  const int32_t pid = game.gamePid;
  reading.inBattle = IsInBattle(memory, pid);
  if (reading.inBattle) {
    reading.swordGauge = memory.ReadFloat(pid, BattleDataAddress(memory, game) + kSwordGauge);
    reading.swordIconShown = memory.ReadInt32(pid, SwordIconFlag(memory, game)) != 0;
    // The boat and time fields stay empty rather than zero, so the group leaves their boxes alone.
    return reading;
  }
  reading.boatLife = memory.ReadInt32(pid, Boat(memory, game) + kBoatLife);
  reading.infiltrationTime = memory.ReadFloat(pid, game.table.infiltrationTime);
  reading.dialogueTime = memory.ReadInt32(pid, TimeAddress(memory, game, MiniGameTime::Dialogue));
  reading.skiingTime = memory.ReadInt32(pid, TimeAddress(memory, game, MiniGameTime::Skiing));
  reading.appraisalTime = memory.ReadInt32(pid, TimeAddress(memory, game, MiniGameTime::Appraisal));
  reading.appraisalOn = memory.ReadByte(pid, game.table.appraisalSwitch) != 0;
  return reading;
}

void WriteSwordGauge(const ProcessMemory& memory, const GameLink& game, int32_t v) {
  memory.WriteFloat(game.gamePid, BattleDataAddress(memory, game) + kSwordGauge,
                    static_cast<float>(v));
}

void WriteBoatLife(const ProcessMemory& memory, const GameLink& game, int32_t v) {
  const int32_t pid = game.gamePid;
  if (IsInBattle(memory, pid)) return;
  memory.WriteInt32(pid, Boat(memory, game) + kBoatLife, v);
  const uint32_t record = BoatRecord(memory, game);
  // The division is done on integers before the cast: 1234 gives 123.0 here and 1234.0 below.
  memory.WriteFloat(pid, record + kBoatFloat74, static_cast<float>(v / 10));
  memory.WriteFloat(pid, record + kBoatFloat9C, static_cast<float>(v));
}

void WriteMiniGameTime(const ProcessMemory& memory, const GameLink& game, MiniGameTime time,
                       int32_t v, bool clampAppraisal) {
  const uint32_t address = TimeAddress(memory, game, time);
  // Returns before the integer write, which would put int32 bits where a float is kept.
  if (time == MiniGameTime::Infiltration) {
    memory.WriteFloat(game.gamePid, address, static_cast<float>(v));
    return;
  }
  if (time == MiniGameTime::Appraisal && clampAppraisal) v = std::min(v, kAppraisalTimeLimit);
  memory.WriteInt32(game.gamePid, address, v);
}

void HoldSwordGauge(const ProcessMemory& memory, const GameLink& game) {
  if (!IsInBattle(memory, game.gamePid)) return;
  memory.WriteFloat(game.gamePid, BattleDataAddress(memory, game) + kSwordGauge, kSwordGaugeHeld);
}

void HoldSwordIcon(const ProcessMemory& memory, const GameLink& game) {
  if (!IsInBattle(memory, game.gamePid)) return;
  const uint32_t flag = SwordIconFlag(memory, game);
  if (memory.ReadInt32(game.gamePid, flag) == 0) memory.WriteInt32(game.gamePid, flag, 1);
}

void HoldBoatLife(const ProcessMemory& memory, const GameLink& game) {
  const int32_t pid = game.gamePid;
  if (IsInBattle(memory, pid)) return;
  const uint32_t life = Boat(memory, game) + kBoatLife;
  // A floor, not a fixed value: 1500 is left alone, while 999 becomes 1000 and both floats are set
  // with it.
  if (memory.ReadInt32(pid, life) >= kBoatLifeFloor) return;
  memory.WriteInt32(pid, life, kBoatLifeFloor);
  const uint32_t record = BoatRecord(memory, game);
  memory.WriteFloat(pid, record + kBoatFloat74, kBoatHeldAt74);
  memory.WriteFloat(pid, record + kBoatFloat9C, kBoatHeldAt9C);
}

std::optional<bool> ToggleSwordIcon(const ProcessMemory& memory, const GameLink& game) {
  if (!IsInBattle(memory, game.gamePid)) return std::nullopt;
  const uint32_t flag = SwordIconFlag(memory, game);
  const bool wasOff = memory.ReadInt32(game.gamePid, flag) == 0;
  memory.WriteInt32(game.gamePid, flag, wasOff ? 1 : 0);
  return wasOff;
}

bool ToggleAppraisal(const ProcessMemory& memory, const GameLink& game) {
  // One byte: the pawnshop investment begins at the switch + 3, so a 4-byte access here would
  // reach into it with its fourth byte, the investment's lowest.
  const bool wasOff = memory.ReadByte(game.gamePid, game.table.appraisalSwitch) == 0;
  memory.WriteByte(game.gamePid, game.table.appraisalSwitch, wasOff ? 1 : 0);
  return wasOff;
}

std::optional<EncounterSwitch> SwitchEncounters(const ProcessMemory& memory, const GameLink& game,
                                                int32_t savedValue) {
  // Without a process the caller must get no result, or it would change its caption and play a
  // sound.
  if (game.gamePid <= 0) return std::nullopt;
  const uint32_t address = BattleDataAddress(memory, game) + kEncounterValue;
  const int32_t value = memory.ReadInt32(game.gamePid, address);
  // 32 itself counts as stopped, so the value written below is recognised on the next call.
  if (value <= kEncountersStopped) {
    memory.WriteInt32(game.gamePid, address, savedValue);
    return EncounterSwitch{false, savedValue};
  }
  memory.WriteInt32(game.gamePid, address, kEncountersStopped);
  return EncounterSwitch{true, value};
}
