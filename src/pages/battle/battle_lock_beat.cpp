/*
 * Wraps each lock tick so that it runs only while the beat's period actions keep a BattlePeriod
 * alive, and passes that period on.
 */
#include "pages/battle/battle_lock_beat.h"

BattleLockBeat::BattleLockBeat(const ProcessMemory& memory, const GameLink& game, QObject* parent)
    : QObject(parent), memory_(memory), game_(game), beat_(this) {
  beat_.setPeriodActions([this] { period_.emplace(memory_, game_); }, [this] { period_.reset(); });
}

void BattleLockBeat::join(LockSwitch& lock, Tick tick) {
  beat_.join(lock, [this, tick = std::move(tick)] {
    if (period_) tick(*period_);
  });
}
