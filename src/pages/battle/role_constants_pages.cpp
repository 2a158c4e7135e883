/*
 * Connects the role constants group to the window and to the hotkeys. Showing page 4 runs the
 * group's first-visit read, and each hotkey calls clickSpeedButton(), so it uses the step box and
 * plays the sound just as a click does.
 */
#include "pages/battle/role_constants_pages.h"

#include "link/hotkeys_renewal.h"
#include "pages/battle/role_constants_group.h"
#include "shell/main_window.h"

namespace {
constexpr int kOtherPage = 4;  // "其它修改"
}  // namespace

RoleConstantsGroup* InstallRoleConstantsGroup(MainWindow& window, const EditorContext& context) {
  auto* group = new RoleConstantsGroup(context);
  window.installGroup(QStringLiteral("NPC和主角的角色常数"), group);
  // The action holds a plain pointer, so the group must live as long as the page can be shown.
  window.setPageShownAction(kOtherPage, [group] { group->readIfNeverShown(); });
  return group;
}

void RegisterRoleConstantsHotkeys(RoleConstantsGroup* group, HotkeyActions& actions) {
  struct Row {
    const char* action;
    SpeedButton button;
  };
  constexpr Row kRows[] = {
      {"roles.walk_down", SpeedButton::WalkDown},
      {"roles.walk_default", SpeedButton::WalkDefault},
      {"roles.walk_up", SpeedButton::WalkUp},
      {"roles.run_down", SpeedButton::RunDown},
      {"roles.run_default", SpeedButton::RunDefault},
      {"roles.run_up", SpeedButton::RunUp},
  };
  for (const Row& row : kRows) {
    // `button` is copied because kRows is local and gone when a hotkey fires.
    actions.Register(
        row.action, [group, button = row.button] { group->clickSpeedButton(button); }, group);
  }
}
