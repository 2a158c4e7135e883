#pragma once

#include <QPointer>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>

class HotkeyTable;
class QObject;
class WindowListBackend;
struct GameLink;

// The actions the hotkeys run, by the names of the hotkey table (HotkeyTableEntries). Each page
// registers the click actions of its controls here; a row whose action nobody has registered
// yet is left out of the renewal.
class HotkeyActions {
 public:
  using Action = std::function<void()>;

  // Registers (or replaces) the action of a table row. With an `owner`, the action is dropped
  // once the owner is destroyed. False, and nothing kept, when no row has that name.
  bool Register(std::string_view name, Action action, const QObject* owner = nullptr);
  // The action registered under the name, or none (also when its owner is gone). An owned
  // action does nothing once its owner is gone.
  Action Find(std::string_view name) const;

 private:
  struct Entry {
    Action action;
    QPointer<const QObject> owner;
    bool owned = false;
  };
  std::map<std::string, Entry, std::less<>> actions_;
};

// One renewal, run on every character-refresh tick: every hotkey off; then, when the window in
// the foreground belongs to the attached game, the table's rows registered again in the
// table's order, each running its registered action. Records keep their places from one
// renewal to the next, so a key held across a renewal does not fire again.
void RenewHotkeys(HotkeyTable& hotkeys, const HotkeyActions& actions, WindowListBackend& windows,
                  int32_t gamePid);

// The renewal with everything it needs, for the window to run on each character-refresh tick.
class HotkeyRenewal {
 public:
  HotkeyRenewal(HotkeyTable& hotkeys, const HotkeyActions& actions, WindowListBackend& windows,
                const GameLink& game)
      : hotkeys_(hotkeys), actions_(actions), windows_(windows), game_(game) {}
  void Renew();

 private:
  HotkeyTable& hotkeys_;
  const HotkeyActions& actions_;
  WindowListBackend& windows_;
  const GameLink& game_;
};
