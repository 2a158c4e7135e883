#pragma once

#include "link/registry.h"

// The game's registry settings under HKEY_LOCAL_MACHINE, as the six buttons of the group
// "注册表恢复删除" change them. Each action takes the registry, does its calls in order and
// returns the first problem that kept the registry from being changed (a delete that finds
// nothing is no problem); it goes on after a refused call, as the game's settings are
// independent of one another.
namespace game_registry {
inline constexpr char kInstallFolder[] = "SOFTWARE\\orvane\\vtr3\\CDriver";
inline constexpr char kMovieA[] = "SOFTWARE\\orvane\\VTR3_MOVIE\\MOVIE_A";
inline constexpr char kMovieB[] = "SOFTWARE\\orvane\\VTR3_MOVIE\\MOVIE_B";
inline constexpr char kMiniGames[3][40] = {"SOFTWARE\\orvane\\VTR3_S_GAME\\S_GAME_A",
                                           "SOFTWARE\\orvane\\VTR3_S_GAME\\S_GAME_b",
                                           "SOFTWARE\\orvane\\VTR3_S_GAME\\S_GAME_c"};
// The game's keys in the order "注册表删除" deletes them (names as the game spells them; the
// registry ignores letter case).
inline constexpr char kGameKeys[4][32] = {"SOFTWARE\\orvane\\vtr3", "SOFTWARE\\orvane\\vTR3_MOVIE",
                                          "SOFTWARE\\orvane\\VTR3_SAVE",
                                          "SOFTWARE\\orvane\\VTR3_S_GAME"};
// Every movie bit the game knows: all 32 of the first word, the low 20 of the second.
inline constexpr uint32_t kAllMoviesA = 0xFFFFFFFF;
inline constexpr uint32_t kAllMoviesB = 0x000FFFFF;
}  // namespace game_registry

// "注册表恢复": "CDriver" := the current working folder and one trailing backslash.
RegistryStatus RestoreInstallFolder(GameRegistry& registry);
// "注册表删除": the game's four keys, in order.
RegistryStatus DeleteGameKeys(GameRegistry& registry);
// "动画全开" / "动画全关".
RegistryStatus SetAllMovies(GameRegistry& registry, bool unlocked);
// "小游戏全开" / "小游戏全关".
RegistryStatus SetAllMiniGames(GameRegistry& registry, bool unlocked);
