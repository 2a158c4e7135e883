// The state the simulated game starts in: a party part-way through the story.
#pragma once

#include <cstdint>
#include <string>

namespace sim {

// Fills the freshly mapped memory (code pages still writable) with plausible game state and
// writes the given version text, cut to the room the game has for it.
void FillInitialState(const std::string& version);

// Experience needed to leave level k, as the game's level table holds it: strictly increasing.
std::int32_t LevelTableEntry(int level);

}  // namespace sim
