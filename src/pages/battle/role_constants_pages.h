#pragma once

class HotkeyActions;
class MainWindow;
class RoleConstantsGroup;
struct EditorContext;

// Puts the role-constants group in place of its placeholder on page 4 and makes the first visit
// of that page read the constants while the group's first box is still empty. The window owns
// the group.
RoleConstantsGroup* InstallRoleConstantsGroup(MainWindow& window, const EditorContext& context);

// The hotkeys of the "-" and "=" keys: the step and reset buttons of the protagonist's speeds.
void RegisterRoleConstantsHotkeys(RoleConstantsGroup* group, HotkeyActions& actions);
