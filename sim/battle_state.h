// The battle the simulated game plays: it starts whenever the game-mode word turns to the battle
// mode, whoever wrote it, and ends when the word leaves it. In between the combatants' action
// gauges rise and they act: members strike the first living enemy, enemies strike a member or
// prepare a spell, statuses wear off round by round, enemies lose 精 and die at 0. Everything is
// read from and written to game memory on each step, so an editor's writes take effect at once.
#pragma once

namespace sim {

class BattleState {
 public:
  // Sets a battle up when the game mode has turned to battle, winds it down when it has left.
  void FollowGameMode();
  // Plays the battle on by `seconds` of game time; nothing outside battle.
  void Advance(double seconds);
  bool active() const { return active_; }
  // moves: from now on each battle's end moves the battle data to the other of two blocks and
  // gives the block left behind to other data; otherwise they stay where they are (the default).
  // False when the second block cannot be mapped; nothing changes then.
  bool SetMemoryMoves(bool moves);

 private:
  void Begin();
  void End();
  void Step();

  bool active_ = false;
  bool memory_moves_ = false;
  int battles_ = 0;
  int enemy_actions_ = 0;
  double carry_ = 0;
};

}  // namespace sim
