#pragma once
// The application's start-up, in order: the static state takes its start values, the scene
// files are read and checked, the objects that live for the whole run are created once (they
// survive every scene load), then the first scene loads.
#include <string>

#include "platform/core/result.h"
#include "platform/core/world.h"

namespace mw {

struct StartUp {
  std::string data_dir;                  // designer data and scenes/
  std::string first_scene = "UIScene";   // any registered scene (the test track for development)
};

// Stops at the first bad file with its message; nothing is seeded or saved then.
Status start_game(World& world, const StartUp& start);

}  // namespace mw
