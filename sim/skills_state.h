// The members' skills, synthesis knowledge and equipment, the magic sword and the synthesis
// recipes as the simulated game starts with them.
#pragma once

#include "game_catalogs.h"

namespace sim {

void FillSkillsState(const GameCatalogs& catalogs);

}  // namespace sim
