#pragma once

#include <memory>

class CatalogModels;
class ChestGroup;
class ElementGroup;
class ExitGroup;
class HotkeyActions;
class MainWindow;
class MapShared;
class MechanismGroup;
class SavePointGroup;
struct CharacterRefreshHooks;
struct EditorContext;
struct MapServices;

// The groups of the map page (page 3) once they sit in the main window.
struct MapPages {
  ChestGroup* chests = nullptr;          // "地图物品读取●修改●得到"
  ExitGroup* exits = nullptr;            // "出口●坐标"
  ElementGroup* elements = nullptr;      // "全体控制"
  SavePointGroup* savePoints = nullptr;  // "存档点"
  MechanismGroup* mechanisms = nullptr;  // "机关"
};

// Puts the five groups in place of their placeholders; the window owns them. The character
// refresh's leader reading fills the coordinate boxes through `hooks`.
MapPages InstallMapGroups(MainWindow& window, const EditorContext& context,
                          const CatalogModels& catalogs, MapServices services,
                          CharacterRefreshHooks& hooks);

// Registers the click actions that the Q, E, Z, S, U, J, H, K, Y, I, X, V, B and N hotkeys run.
void RegisterMapHotkeys(const MapPages& pages, HotkeyActions& actions);
