#pragma once
// The application's scene list, built from the scene files in <data>/scenes/: the menu scene
// "UIScene" at index 0 and the driving scene at index 1, which the three environment names of
// the Career all name ("Alaska"); and the driving scene's level catalogue.
#include <string>

#include "platform/core/result.h"
#include "platform/core/world.h"
#include "platform/scene/registry.h"
#include "platform/scene/scene_file.h"
#include "state/Career.h"

namespace mw {

inline constexpr const char* kMenuScene = "UIScene";
inline constexpr const char* kDrivingScene = "Alaska";

// Reads and checks both scene files (a bad one stops here, its message naming the file, the
// object and the field) and registers the scenes in list order.
Status register_game_scenes(World& world, const std::string& data_dir, const ComponentRegistry& registry);

// How many levels a driving scene's catalogue holds: the length of its LevelsManager's Levels
// list; 0 when it has none.
int catalogue_levels(const SceneFile& driving_scene);
// The same for the driving scene file under <data>/scenes/, read and checked with every game
// component (an error names the file when it cannot be read or is not a valid scene).
Result<int> catalogue_levels(const std::string& data_dir);

}  // namespace mw
