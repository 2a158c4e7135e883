#pragma once

class CatalogModels;
class CharacterGroup;
class HotkeyActions;
class MainWindow;
class MiniGameGroup;
class SpiritBeadGroup;
class WorldMapGroup;
struct EditorContext;

// The groups of page 4 ("其它修改") beside the party and favour groups: mini-games, world map,
// spirit beads.
struct MiniGamePages {
  MiniGameGroup* miniGames = nullptr;  // "小游戏时间"
  WorldMapGroup* worldMap = nullptr;   // "大地图"
  SpiritBeadGroup* beads = nullptr;    // "灵珠使用次数"
};

// Puts the groups in place of their placeholders; the character refresh fills the bead boxes.
// The battle refresh fills the mini-game group through BattleRefreshHooks::miniGames, which the
// editor connects to MiniGameGroup::showReading().
MiniGamePages InstallMiniGameGroups(MainWindow& window, const EditorContext& context,
                                    const CatalogModels& catalogs, CharacterGroup& character);

// The click actions of the 6, 8, 9 and 0 rows that belong to these groups.
void RegisterMiniGameHotkeys(const MiniGamePages& pages, HotkeyActions& actions);
