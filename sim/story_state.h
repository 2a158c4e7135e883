// The story block, the mini-game values and the world map of the simulated game.
#pragma once

namespace sim {

// Fills the story block (a point part-way through the main story, a few side stories begun),
// the pointer chains of the boat, the magic-sword icon and the appraisal time, the mini-game
// times and the world map (a few places opened).
void FillStoryState();

}  // namespace sim
