#include "scenes/startup.h"

#include "menus/MainMenuManager.h"
#include "platform/scene/registry.h"
#include "scenes/components.h"
#include "scenes/game_state.h"
#include "scenes/scene_list.h"
#include "scenes/test_track.h"
#include "state/MConstants.h"

namespace mw {

namespace {

void reset_static_state() {
  MConstants::reset();
  MainMenuManager::ResetEntryFlags();
}


}  // namespace

Status start_game(World& world, const StartUp& start) {
  reset_static_state();
  ComponentRegistry registry;
  register_game_components(registry);
  // Every scene file is checked before anything is created, so a bad one leaves no trace.
  if (auto st = register_game_scenes(world, start.data_dir, registry); !st) return st;
  if (auto st = register_test_track(world, start.data_dir); !st) return st;
  if (world.scene_index(start.first_scene) < 0)
    return Error{"no scene named \"" + start.first_scene + "\" (the scenes are " + kMenuScene + ", " + kDrivingScene + ", " +
                 kTestTrackScene + ")"};
  // Created before the first scene so its components find the stores' instances at creation.
  if (auto st = create_game_state(world, start.data_dir); !st) return st;
  world.load_scene_now(start.first_scene);
  return {};
}

}  // namespace mw
