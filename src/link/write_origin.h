#pragma once

#include <cstdint>
#include <string>

// Who made a write into the game, as the write journal shows it: the control the user worked
// (its accessible name and its page), the lock whose tick wrote, or the hotkey that ran an
// action. Texts are UTF-8.
enum class OriginKind : uint8_t { Unknown = 0, Control = 1, Lock = 2, Hotkey = 3 };

struct WriteOrigin {
  OriginKind kind = OriginKind::Unknown;
  std::string page;
  std::string control;  // the control's name, the lock's name, or the hotkey and its label
  // Identifies a running lock within this editor run (0 for anything else), so that a lock's
  // repeated writes to one place become one entry and a restore can switch that lock off.
  uint64_t lockKey = 0;

  bool operator==(const WriteOrigin&) const = default;
};

// Names the writes made while it lives, so that no rule needs an origin argument: a control's
// action, a lock tick or a hotkey opens one around the work it runs. Scopes nest; the writes
// belong to the outermost open scope (a button that applies a text through a box is the user's
// action), except that a lock tick or a hotkey starts afresh inside whatever is open. All writes
// of one control or hotkey scope form one journal entry (a bulk action is one entry); a lock's
// writes form one entry per place. Scopes live on the window thread only.
class OriginScope {
 public:
  explicit OriginScope(WriteOrigin origin);
  ~OriginScope();
  OriginScope(const OriginScope&) = delete;
  OriginScope& operator=(const OriginScope&) = delete;

  // The origin naming a write made now, or nullptr when none is known; `action` receives a
  // number that stays the same for all writes of one action.
  static const WriteOrigin* Current(uint64_t* action);

  // The control of the latest user input, for writes made while no scope is open (a button's
  // click handler): the window sets it on every mouse or key event that reaches a control. Each
  // call starts a new action.
  static void SetLatestInput(WriteOrigin origin);
  static void ClearLatestInput();

  // Runs when the outermost scope closes (the journal flushes what the action wrote).
  using ActionEnd = void (*)(void* listener);
  static void AddActionEndListener(ActionEnd callback, void* listener);
  static void RemoveActionEndListener(void* listener);
};
