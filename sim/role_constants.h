// The game's movement constants of NPCs and the protagonist.
#pragma once

namespace sim {

// Puts the game's starting figures into the 24 role constants; the rest of each entry stays 0.
void FillRoleConstants();

}  // namespace sim
