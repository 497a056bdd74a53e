/*
 * Maps an environment number to a scene name held in MConstants; numbers other than 2 and 3 give
 * the first story environment, as does a missing player store.
 */
#include "run/run_scenes.h"

#include "state/MConstants.h"
#include "state/PlayerDataController.h"

namespace run_scenes {

const std::string& environment_scene(std::int32_t env) {
  switch (env) {
    case 2: return MConstants::storyTwoEnvironment;
    case 3: return MConstants::FreeModeEnv;
    default: return MConstants::storyOneEnvironment;
  }
}

const std::string& current_environment_scene() {
  auto* store = PlayerDataController::Instance;
  return environment_scene(store ? store->playerData.CurrentEnvironment : 1);
}

}  // namespace run_scenes
