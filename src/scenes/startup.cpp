#include "scenes/startup.h"

#include "platform/core/log.h"
#include "platform/scene/registry.h"
#include "platform/vehicle/catalogue.h"
#include "platform/vehicle/vehicle.h"
#include "scenes/clips.h"
#include "scenes/components.h"
#include "scenes/game_state.h"
#include "scenes/scene_list.h"
#include "scenes/test_track.h"
#include "state/Career.h"
#include "state/MConstants.h"
#include "state/PlayerDataController.h"
#include "state/record_settings.h"

namespace mw {

namespace {

// The vehicle package's catalogue, shared by every scene that spawns a vehicle.
Status load_vehicle_catalogue(World& world, const std::string& data_dir) {
  auto cat = VehicleCatalogue::load(data_dir);
  if (!cat) return Error{cat.error()};
  VehicleRegistry::of(world).catalogue = std::make_shared<const VehicleCatalogue>(std::move(*cat));
  return {};
}

}  // namespace

Status start_game(World& world, const StartUp& start, const std::function<void(World&)>& before_first_scene) {
  Career::of(world) = Career{};  // a start begins a career afresh
  ComponentRegistry registry;
  register_game_components(registry);
  provide_game_clips(world);
  // Every scene file is checked before anything is created, so a bad one leaves no trace.
  if (auto st = register_game_scenes(world, start.data_dir, registry); !st) return st;
  if (auto st = load_vehicle_catalogue(world, start.data_dir); !st) return st;
  if (auto st = register_test_track(world, start.data_dir); !st) return st;
  if (world.scene_index(start.first_scene) < 0)
    return Error{"no scene named \"" + start.first_scene + "\" (the scenes are " + kMenuScene + ", " + kDrivingScene + ", " +
                 kTestTrackScene + ")"};
  // Created before the first scene so its components find the stores' instances at creation.
  if (auto st = create_game_state(world, start.data_dir); !st) return st;
  // The record's sound setting from the first frame, whichever scene opens first (the main
  // menu applies it again as it activates).
  if (auto* store = PlayerDataController::of(world)) record_settings::apply_sound(world, store->playerData.isSoundOn);
  clips::install_interface_sounds(world);
  if (before_first_scene) before_first_scene(world);
  world.load_scene_now(start.first_scene);
  return {};
}

}  // namespace mw
