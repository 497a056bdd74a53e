/*
 * Maps environment numbers to the scene names held in the world's Career.
 */
#include "run/run_scenes.h"

#include "state/Career.h"
#include "state/MConstants.h"
#include "state/PlayerDataController.h"

namespace run_scenes {

// Returns a reference to the Career's own string, not a copy. Numbers such as 0 or 7 take the
// default branch with 1.
const std::string& environment_scene(mw::World& world, std::int32_t env) {
  switch (env) {
    case 2: return Career::of(world).storyTwoEnvironment;
    case 3: return Career::of(world).FreeModeEnv;
    default: return Career::of(world).storyOneEnvironment;
  }
}

const std::string& current_environment_scene(mw::World& world) {
  auto* store = PlayerDataController::of(world);
  return environment_scene(world, store ? store->playerData.CurrentEnvironment : 1);
}

}  // namespace run_scenes
