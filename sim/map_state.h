// The map the party walks on: its object tables, monsters and the party's place on it. A map
// change (a command of the demo or a test) brings new tables and a new place.
#pragma once

namespace sim {

// The number of maps the simulated game knows; map n and map n + kMapCount are the same.
inline constexpr int kMapCount = 3;

// Fills both object tables, the monster table, the map state word and the map layer with map
// `map`'s objects. The party stays where it is.
void FillMapObjects(int map);

// Goes to map `map`: new tables, and the party at the map's entrance. False for a negative map.
bool ChangeMap(int map);

// While the game runs: a leader standing on a usable outdoor exit (one with a destination) goes
// through it to the next map, as the game takes the player through an exit. True when it did.
bool WalkThroughExit();

}  // namespace sim
