#pragma once

#include <QObject>
#include <functional>
#include <optional>

#include "pages/battle/battle_period.h"
#include "shell/lock_beat.h"

class LockSwitch;
struct GameLink;
class ProcessMemory;

// The beat of the battle page's locks: every lock of the battle groups ticks on it, and the locks
// of one period share one BattlePeriod, so each combatant record is read at most once a period
// however many locks are on.
class BattleLockBeat : public QObject {
 public:
  using Tick = std::function<void(BattlePeriod&)>;

  BattleLockBeat(const ProcessMemory& memory, const GameLink& game, QObject* parent = nullptr);

  void join(LockSwitch& lock, Tick tick);
  LockBeat& beat() { return beat_; }

 private:
  const ProcessMemory& memory_;
  const GameLink& game_;
  LockBeat beat_;
  std::optional<BattlePeriod> period_;
};
