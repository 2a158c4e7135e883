#pragma once

#include <array>
#include <cstdint>
#include <optional>

struct GameLink;
class ProcessMemory;

// The world map: one int32 flag per place, 0 not opened, 1 opened but not open to travel,
// 2 opened and open to travel again and again.
inline constexpr int kWorldPlaceCount = 38;
inline constexpr uint32_t kWorldPlaceFlagStride = 4;

// The six entries of the state selector: the first three set one place's flag, the last three
// set every place at once together with the sword-flying screen.
enum class WorldMapState {
  NotOpened = 0,
  Opened = 1,
  OpenToTravel = 2,
  AllOpenedNoFlying = 3,
  AllOpenToTravelFlying = 4,
  AllClosed = 5,
};
inline constexpr int kWorldMapStateCount = 6;

std::array<int32_t, kWorldPlaceCount> ReadWorldPlaceFlags(const ProcessMemory& memory,
                                                         const GameLink& game);
int32_t ReadWorldPlaceFlag(const ProcessMemory& memory, const GameLink& game, int place);

// What a bulk state does to every place: the flag written and the sword-flying screen's state.
struct BulkWorldMapState {
  int32_t flag = 0;
  bool swordScreenOn = false;
};
std::optional<BulkWorldMapState> BulkStateOf(WorldMapState state);

// A chosen state: writes the selected place's flag (when a place is selected), and for the bulk
// states every place's flag and the sword-flying screen flag. Nothing without a game.
void ApplyWorldMapState(const ProcessMemory& memory, const GameLink& game,
                        std::optional<int> selectedPlace, WorldMapState state);

// "自由御剑": flight in dungeons allowed (1) or normal (2). Writes the opposite of what the game
// holds; true when flight is now allowed.
bool ToggleFreeFlight(const ProcessMemory& memory, const GameLink& game);
