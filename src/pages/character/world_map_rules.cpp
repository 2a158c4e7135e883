/*
 * Reads and writes the place flags, the sword-flying screen flag and the free-flight switch
 * directly in the game's memory, keeping no copy between calls. BulkStateOf separates states for
 * one place from those for the whole map, and both ApplyWorldMapState and its caller's display
 * rely on that answer.
 */
#include "pages/character/world_map_rules.h"

#include "link/game_watcher.h"
#include "link/process_memory.h"

namespace {

constexpr uint8_t kFlightAllowed = 1;
constexpr uint8_t kFlightNormal = 2;

bool IsPlace(int place) {
  return place >= 0 && place < kWorldPlaceCount;
}

uint32_t PlaceFlagAddress(const GameLink& game, int place) {
  return game.table.worldMapFlags + static_cast<uint32_t>(place) * kWorldPlaceFlagStride;
}

}  // namespace

std::array<int32_t, kWorldPlaceCount> ReadWorldPlaceFlags(const ProcessMemory& memory,
                                                         const GameLink& game) {
  std::array<int32_t, kWorldPlaceCount> flags;
  // The read goes into a second array, so after a failure each flag is -1, whatever the block
  // holds by then.
  flags.fill(-1);
  // One read for all 38 flags; the game's int32s are little-endian like ours.
  std::array<int32_t, kWorldPlaceCount> block{};
  if (memory.ReadBlock(game.gamePid, game.table.worldMapFlags, block.data(), sizeof block)) {
    flags = block;
  }
  return flags;
}

int32_t ReadWorldPlaceFlag(const ProcessMemory& memory, const GameLink& game, int place) {
  if (!IsPlace(place)) return -1;
  return memory.ReadInt32(game.gamePid, PlaceFlagAddress(game, place));
}

std::optional<BulkWorldMapState> BulkStateOf(WorldMapState state) {
  switch (state) {
    case WorldMapState::AllOpenedNoFlying:
      return BulkWorldMapState{1, false};
    case WorldMapState::AllOpenToTravelFlying:
      return BulkWorldMapState{2, true};
    case WorldMapState::AllClosed:
      return BulkWorldMapState{0, false};
    default:
      return std::nullopt;
  }
}

void ApplyWorldMapState(const ProcessMemory& memory, const GameLink& game,
                        std::optional<int> selectedPlace, WorldMapState state) {
  const int32_t pid = game.gamePid;
  if (pid < 1) return;
  if (selectedPlace && IsPlace(*selectedPlace)) {
    // A bulk state puts its own number, 3 to 5, into the selected place here; the loop below
    // replaces it with the real flag and therefore has to come afterwards.
    memory.WriteInt32(pid, PlaceFlagAddress(game, *selectedPlace), static_cast<int32_t>(state));
  }
  const auto bulk = BulkStateOf(state);
  if (!bulk) return;
  for (int place = 0; place < kWorldPlaceCount; ++place) {
    memory.WriteInt32(pid, PlaceFlagAddress(game, place), bulk->flag);
  }
  memory.WriteByte(pid, game.table.swordFlyingUiFlag, bulk->swordScreenOn ? 1 : 0);
}

bool ToggleFreeFlight(const ProcessMemory& memory, const GameLink& game) {
  // An exact 2 counts as normal. Any other value, such as 0, is set to 2 and the result is false.
  const bool normal = memory.ReadByte(game.gamePid, game.table.freeFlightSwitch) == kFlightNormal;
  memory.WriteByte(game.gamePid, game.table.freeFlightSwitch,
                   normal ? kFlightAllowed : kFlightNormal);
  // The old "normal" doubles as the new "allowed", because 2 has just been replaced by 1.
  return normal;
}
