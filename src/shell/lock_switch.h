#pragma once

#include <QObject>
#include <QPointer>
#include <functional>

#include "link/period_timer.h"
#include "link/write_origin.h"

class PromptSounds;
class QCheckBox;

// A lock: a check box and its lock timer. The timer's period is the lock's only state,
// 0 = off, 500 ms = on; the check mark mirrors it. While on, every tick runs the page's tick
// action (rewrite a value, keep a status applied) on the window thread; a tick that finds
// nothing to do just returns and the lock stays on. Attaching or losing the game does not
// touch a lock.
//
// The check box's click runs toggle(); a hotkey runs the same toggle(), so a hotkey switch
// shows on the box too. The lock switch is a child of its check box and lives as long as it.
class LockSwitch : public QObject {
 public:
  static constexpr int kLockPeriodMs = 500;

  enum class Mark {
    // The check mark is set from the new period on every toggle.
    FollowsPeriod,
    // The check mark is left to the mouse click alone (the dialogue-cursor lock, which has
    // no hotkey); toggle() only switches the period and plays the sound. A restore that
    // stops the lock clears the mark (SwitchOffForRestore).
    FollowsClick,
  };

  LockSwitch(QCheckBox* box, PromptSounds& sounds, Mark mark = Mark::FollowsPeriod);
  ~LockSwitch() override;

  // Switches the lock: off -> on at 500 ms with the check mark set and PromptOnSound, on ->
  // off with the mark cleared and PromptOffSound. A lock whose paired partner runs does
  // nothing at all, not even a sound.
  void toggle();

  // Two locks that exclude each other: while one runs, the other's check box is disabled
  // and its toggle does nothing; switching the running one off enables the other again.
  static void Pair(LockSwitch& first, LockSwitch& second);

  int period() const { return timer_.period(); }
  bool isOn() const { return period() != 0; }
  // The tick runs inside the lock's origin scope, so its writes are journaled as this lock's.
  void setTick(std::function<void()> tick);
  QCheckBox* checkBox() const { return box_; }

  // What the journal calls this lock: its check box's name and page, and a key that tells it
  // apart from every other lock of this run.
  WriteOrigin origin() const;
  uint64_t key() const { return key_; }
  // The lock with that key, or nullptr once it is gone.
  static LockSwitch* WithKey(uint64_t key);
  // For a restore: switches the lock with that key off when it runs and returns its name,
  // else returns nothing. The box shows the lock off afterwards, whatever its mark follows.
  static std::string SwitchOffForRestore(uint64_t key);

 private:
  QCheckBox* box_;
  PromptSounds& sounds_;
  Mark mark_;
  PeriodTimer timer_;
  QPointer<LockSwitch> partner_;
  uint64_t key_;
};
