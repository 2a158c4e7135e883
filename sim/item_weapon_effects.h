// Weapon effects of the item parameter table: the poison, raise/lower and status a weapon may
// bring on a hit, each with its chance, and a few other per-type fields, so that every part of
// an item record has something to show.
#pragma once

#include "game_catalogs.h"

namespace sim {

// Runs after FillItemTable; touches only the fields it names.
void FillItemEffects(const GameCatalogs& catalogs);

}  // namespace sim
