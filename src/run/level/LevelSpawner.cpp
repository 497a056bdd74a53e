/*
 * Chooses a start pose and a vehicle, spawns the car through the base class, then attaches what
 * depends on the car: headlights and minimap target.
 */
#include "run/level/LevelSpawner.h"

#include "look/LoadVehicleCustomization.h"
#include "platform/core/game_object.h"
#include "platform/core/world.h"
#include "platform/minimap/minimap.h"
#include "run/hud/HudMenuManager.h"
#include "run/level/Level.h"
#include "run/level/LevelsManager.h"
#include "run/level/NightLook.h"
#include "state/Career.h"
#include "state/MConstants.h"
#include "state/PlayerDataController.h"

void LevelSpawner::on_create() { LoadVehicleCustomization::InstallOnEveryVehicle(*this); }

void LevelSpawner::start() {
  if (PlayerDataController::of(world())) selectedVehicleIndex = run_vehicles::selected_vehicle(world());
  spawn();
}

void LevelSpawner::spawn() {
  mw::Vec3 position = game_object().position();
  mw::Quat rotation = game_object().rotation();
  // With no catalogue, an empty one or a level without a marker, the car spawns at this object's
  // own pose.
  if (LevelsManager* lm = LevelsManager::of(world()); lm && !lm->Levels.empty()) {
    std::size_t i = lm->CurrentIndex();
    if (Career::of(world()).CurrentGameMode == MConstants::GAME_MODES::FREE)
      i = static_cast<std::size_t>(world().random().range(0, lm->LevelCount()));
    if (mw::GameObject* marker = lm->Levels[i]->LastKnownPosition) {
      position = marker->position();
      rotation = marker->rotation();
    }
  }
  // Copies the choice into the inherited field before the inherited spawn_at() runs.
  selected_vehicle_index = selectedVehicleIndex;
  spawn_at(position, rotation);
  // Must follow the spawn: car_lights_on() looks up the active player vehicle and returns quietly
  // when there is none.
  if (run_night::is_night(world())) run_night::car_lights_on(world());
  auto* car = mw::VehicleRegistry::of(world()).active_player_vehicle();
  if (car && HudMenuManager::of(world()) && HudMenuManager::of(world())->miniMap)
    HudMenuManager::of(world())->miniMap->set_target(&car->game_object());
}
