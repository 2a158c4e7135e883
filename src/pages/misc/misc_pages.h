#pragma once

class GameRegistry;
class HotkeyActions;
class MainWindow;
class MiscGroup;
class RegistryGroup;
struct EditorContext;

// The groups of page 5 ("杂项修改") once they sit in the main window.
struct MiscPages {
  MiscGroup* misc = nullptr;          // "杂项修改"
  RegistryGroup* registry = nullptr;  // "注册表恢复删除", inside it
};

// Puts the groups in place of the page's placeholder and hooks the miscellany refresh to them.
// The window owns the groups; the registry must outlive the window.
MiscPages InstallMiscGroups(MainWindow& window, const EditorContext& context,
                            GameRegistry& registry);

// Alt+G runs "锁定附加状态时间", Ctrl+G "取消对话", exactly as a click does.
void RegisterMiscHotkeys(const MiscPages& pages, HotkeyActions& actions);
