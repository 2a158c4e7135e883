#include "link/hotkeys_renewal.h"

#include "link/game_watcher.h"
#include "link/hotkey_table_entries.h"
#include "link/hotkeys.h"
#include "link/window_list.h"
#include "link/write_origin.h"

namespace {

bool InTable(std::string_view name) {
  for (const HotkeyTableEntry& entry : HotkeyTableEntries()) {
    if (name == entry.action) return true;
  }
  return false;
}

}  // namespace

bool HotkeyActions::Register(std::string_view name, Action action, const QObject* owner) {
  if (!InTable(name)) return false;
  actions_[std::string(name)] = Entry{std::move(action), owner, owner != nullptr};
  return true;
}

HotkeyActions::Action HotkeyActions::Find(std::string_view name) const {
  const auto it = actions_.find(name);
  if (it == actions_.end()) return {};
  const Entry& entry = it->second;
  if (!entry.owned) return entry.action;
  if (entry.owner.isNull()) return {};
  // The hotkey table keeps the action until the next renewal and runs it later still: it must
  // look again whether its owner is there when it runs.
  return [owner = entry.owner, action = entry.action] {
    if (!owner.isNull()) action();
  };
}

void RenewHotkeys(HotkeyTable& hotkeys, const HotkeyActions& actions, WindowListBackend& windows,
                  int32_t gamePid) {
  hotkeys.UnregisterHotkey(0);
  // No game attached (0), or the program itself (-1, never set by the watcher): a window whose
  // process is unknown must not count as the game's.
  if (gamePid <= 0) return;
  const int64_t foreground = windows.ForegroundWindow();
  if (foreground == 0 || windows.WindowProcessId(foreground) != gamePid) return;
  for (const HotkeyTableEntry& entry : HotkeyTableEntries()) {
    HotkeyActions::Action action = actions.Find(entry.action);
    if (!action) continue;
    // The action's writes are journaled under the hotkey, whatever controls it runs.
    WriteOrigin origin{
        OriginKind::Hotkey, {}, HotkeyKeyText(entry.key, entry.modifiers) + " " + entry.label, 0};
    hotkeys.RegisterHotkey(
        [action = std::move(action), origin = std::move(origin)](int32_t) {
          OriginScope scope(origin);
          action();
        },
        entry.key, entry.modifiers);
  }
}

void HotkeyRenewal::Renew() {
  RenewHotkeys(hotkeys_, actions_, windows_, game_.gamePid);
}
