#pragma once
// The test track: a snowy road with a glowing trigger gate, a traffic light, trees and
// buildings, a car from the vehicle package and a HUD with its speed. It stands in for the
// game's driving scene until that exists.
#include <string>

#include "platform/core/result.h"
#include "platform/core/world.h"

namespace mw {

inline constexpr const char* kTestTrackScene = "TestTrack";

// Reads <data_dir>/test_track.json and the vehicle catalogue, and registers the scene.
Status register_test_track(World& world, const std::string& data_dir);

}  // namespace mw
