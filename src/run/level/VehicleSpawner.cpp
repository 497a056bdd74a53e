/*
 * Spawns the selected vehicle at this object's pose on start; the customization hook is installed
 * earlier, in on_create(), ahead of that spawn.
 */
#include "run/level/VehicleSpawner.h"

#include "platform/core/game_object.h"
#include "platform/vehicle/vehicle.h"
#include "look/LoadVehicleCustomization.h"

void VehicleSpawner::on_create() { LoadVehicleCustomization::InstallOnEveryVehicle(*this); }

void VehicleSpawner::SpawnVehicle() {
  const int index = run_vehicles::selected_vehicle(world());
  mw::spawn_vehicle(world(), index, game_object().position(), game_object().rotation(), true, true, true);
}
