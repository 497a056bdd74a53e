#pragma once
// The application's start-up, in order: the static state takes its start values, the scene
// files are read and checked, the objects that live for the whole run are created once (they
// survive every scene load), then the first scene loads.
#include <functional>
#include <string>

#include "platform/core/result.h"
#include "platform/core/world.h"

namespace mw {

struct StartUp {
  std::string data_dir;                  // designer data and scenes/
  std::string first_scene = "UIScene";   // any registered scene (the test track for development)
};

// Stops at the first bad file with its message; nothing is seeded or saved then.
// `before_first_scene` runs once the stores exist, just before the first scene loads (a run
// started from the command line sets its mode and level there).
Status start_game(World& world, const StartUp& start, const std::function<void(World&)>& before_first_scene = {});

}  // namespace mw
