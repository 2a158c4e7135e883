// What the game does with its state while it runs: the clock goes on, battles start and end, and
// walking about wears the party down. Everything is read from and written back to game memory on
// each tick, so that values an editor writes in between take effect at once.
#pragma once

#include <cstdint>

#include "battle_state.h"

namespace sim {

class RunningGame {
 public:
  // battle_period: seconds between a battle starting and ending and the next starting; 0 leaves
  // the game mode alone.
  explicit RunningGame(double battle_period) : battle_period_(battle_period) {}

  // now: a monotonic time in seconds.
  void SetRunning(bool running, double now);
  bool running() const { return running_; }

  // Advances the game by the time passed since the last tick.
  void Tick(double now);

  // Sets the game mode; an automatic switch comes a whole battle period later.
  void SetMode(std::int32_t mode);

  // Whether a battle's end moves the battle data to another block (BattleState::SetMemoryMoves).
  bool SetBattleMemoryMoves(bool moves) { return battle_.SetMemoryMoves(moves); }

  // Member slot 0..4 reaches level 100 with the experience the last level asks for.
  static bool ReachLevel100(int slot);

 private:
  void AdvanceClock(double seconds);
  void SwitchBattle(double seconds);
  void WearDownParty(double seconds);

  double battle_period_;
  bool running_ = false;
  double last_tick_ = 0;
  double since_mode_switch_ = 0;
  double since_wear_ = 0;
  BattleState battle_;
};

}  // namespace sim
