#pragma once
// How many levels the driving scene holds: the length of its LevelsManager's Levels list, read
// from the driving scene's file, so the level selection shows exactly the levels a run can load.
#include <string>

#include "platform/core/result.h"

namespace menus {

// 0 when the scene holds no LevelsManager with a Levels list (a driving scene without levels);
// an error names the file when it cannot be read.
mw::Result<int> count_catalogue_levels(const std::string& scene_path);

}  // namespace menus
