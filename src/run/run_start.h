#pragma once
// Starting the driving scene straight on a level (the command line's --level), as the menus
// would leave things: the mode and level in the Career, the environment in the record, and the
// record's sound, quality and control kind applied.
#include <string>

#include "platform/core/result.h"
#include "state/Career.h"
#include "state/MConstants.h"

namespace mw {
class World;
}

namespace run_start {
// "LEVEL", "MOUNTAIN_LEVELS", "FREE".
mw::Result<MConstants::GAME_MODES> parse_mode(const std::string& name);
// Sets the run up; `keep_quality` leaves the quality alone (given on the command line).
void begin(mw::World& world, MConstants::GAME_MODES mode, int level, bool keep_quality);
}  // namespace run_start
