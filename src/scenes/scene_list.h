#pragma once
// The application's scene list, built from the scene files in <data>/scenes/: the menu scene
// "UIScene" at index 0 and the driving scene at index 1, which the three environment names of
// MConstants all name ("Alaska").
#include <string>

#include "platform/core/result.h"
#include "platform/core/world.h"
#include "platform/scene/registry.h"

namespace mw {

inline constexpr const char* kMenuScene = "UIScene";
inline constexpr const char* kDrivingScene = "Alaska";

// Reads and checks both scene files (a bad one stops here, its message naming the file, the
// object and the field) and registers the scenes in list order.
Status register_game_scenes(World& world, const std::string& data_dir, const ComponentRegistry& registry);

}  // namespace mw
