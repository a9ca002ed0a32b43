// The world's data files: the six tile maps, their random lineups, the
// blocking flags, the level and enemy tables and the map events, built from
// the readable sources under content/world/.
#pragma once

#include "builders.h"

// Reads content/world/*, checks it and writes map00.dat .. map05.dat,
// map00en.dat .. map05en.dat, obstacle.dat, status.dat, enemy.dat and
// event.dat. Throws std::runtime_error naming the source file and line of
// the first fault.
void BuildWorld(const Paths& paths);
