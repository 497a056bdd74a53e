/*
 * Brings the player's saved car settings onto the vehicle being driven. A hook on the vehicle
 * registry gives a newly built vehicle a loader, which picks up the live player record when it is
 * created. Its routine later asks the registry for the active player vehicle and hands it to
 * Apply, which finds the selected car's record, pushes its values into the vehicle and logs what
 * the vehicle then reports. Saved indexes are clamped before they subscript a list, so a stale
 * number falls back to entry 0.
 */
#include "look/LoadVehicleCustomization.h"

#include <string>

#include "platform/core/bound.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/render/render.h"
#include "platform/vehicle/vehicle.h"
#include "state/PlayerDataController.h"
#include "state/world_instance.h"

namespace {

// The sign is tested before the cast because -1 as a size_t would be a huge number. A size of 0
// still returns 0, which is no valid element, so a caller that subscripts with the result must
// rule out an empty list first.
int clamp_index(int index, std::size_t size, const char* what) {
  if (index >= 0 && static_cast<std::size_t>(index) < size) return index;
  mw::log::warn("run", std::string(what) + " " + std::to_string(index) + " is outside its list of " +
                           std::to_string(size) + "; 0 is used");
  return 0;
}

}  // namespace

namespace run_vehicles {
int selected_vehicle(const mw::World& world) {
  auto* store = PlayerDataController::of(world);
  const int wanted = store ? store->playerData.CurrentSelectedVehicle : 0;
  auto& reg = mw::VehicleRegistry::of(const_cast<mw::World&>(world));
  const std::size_t templates = reg.catalogue ? reg.catalogue->vehicles.size() : 0;
  const std::size_t cars = store ? store->playerData.CarsList.size() : templates;
  // The shorter list sets the limit: with 8 catalogue vehicles, 4 saved cars and 5 wanted, 5 fails
  // against 4 and the result is 0. Without a catalogue the limit is 0, so the result is 0 too.
  return clamp_index(wanted, std::min(templates, cars), "vehicle");
}
}  // namespace run_vehicles

void LoadVehicleCustomization::on_create() {
  game::claim(world(), *this);
  if (PlayerDataController::of(world())) playerData = &PlayerDataController::of(world())->playerData;
}

void LoadVehicleCustomization::on_destroy() {
  game::release(world(), *this);
}

mw::Routine LoadVehicleCustomization::LoadCustomization() {
  co_await mw::end_of_frame();
  auto* vehicle = mw::VehicleRegistry::of(world()).active_player_vehicle();
  // Apply dereferences playerData and subscripts CarsList without checks of its own, so it relies
  // on this test.
  if (!vehicle || !playerData || playerData->CarsList.empty()) {
    mw::log::warn("run", "customization not applied: no player vehicle or no saved vehicles");
    co_return;
  }
  Apply(*vehicle);
}

void LoadVehicleCustomization::Apply(mw::VehicleController& vehicle) {
  const int index = clamp_index(playerData->CurrentSelectedVehicle, playerData->CarsList.size(), "vehicle");
  const PlayerCar& car = playerData->CarsList[static_cast<std::size_t>(index)];
  auto& reg = mw::VehicleRegistry::of(world());
  // With no wheels to choose from, the vehicle keeps its present ones and the other settings still
  // apply.
  if (reg.catalogue && !reg.catalogue->wheels.empty()) {
    const int wheel = clamp_index(car.currentlySelectedWheel, reg.catalogue->wheels.size(), "wheel");
    vehicle.change_wheels(reg.catalogue->wheels[static_cast<std::size_t>(wheel)], true);
  }
  vehicle.set_front_camber(car.currentFrontCamber);
  vehicle.set_rear_camber(car.currentRearCamber);
  vehicle.set_front_suspension(car.currentFrontSuspension);
  vehicle.set_rear_suspension(car.currentRearSuspension);
  vehicle.set_max_speed(static_cast<float>(car.speed));
  vehicle.set_max_brake(static_cast<float>(car.brake));
  // The engine shop's upgrades drive too: the package scales the engine force by the torque.
  vehicle.set_engine_torque(static_cast<float>(car.engineTorqueInNm));
  SetBodyColor(HexToColor(car.bodyColor ? *car.bodyColor : std::string()));
  // A colour may be unset; it is then converted from an empty string, so the setter runs either
  // way.
  vehicle.set_smoke_color(0, HexToColor(car.smokeColor ? *car.smokeColor : std::string()));
  vehicle.set_headlight_color(HexToColor(car.headlightColor ? *car.headlightColor : std::string()));
  Describe(vehicle);
}

// What the car carries now, read back from it: the log shows what a run really drives.
void LoadVehicleCustomization::Describe(const mw::VehicleController& vehicle) {
  const mw::VehicleWheel* wheel = vehicle.front_left_wheel();
  const mw::MeshRenderer* body = vehicle.body_mesh();
  mw::log::info("run", "customized " + vehicle.game_object().name() + ": wheels " + (wheel ? wheel->model : "none") +
                           ", body " + (body ? PlayerDataController::ColorToHex(body->material.color) : "none") +
                           ", top speed " + std::to_string(static_cast<int>(vehicle.max_speed())) + " km/h, torque " +
                           std::to_string(static_cast<int>(vehicle.engine_torque())) + " Nm");
}

mw::Color LoadVehicleCustomization::HexToColor(std::string_view hex) { return PlayerDataController::HexToColor(hex); }

void LoadVehicleCustomization::SetBodyColor(mw::Color c) {
  if (bodyMesh) bodyMesh->material.color = c;
}

void LoadVehicleCustomization::InstallOnEveryVehicle(mw::Component& owner) {
  mw::VehicleRegistry::of(owner.world()).on_vehicle_built.add(owner, [](mw::VehicleController& v) {
    // Keeps a vehicle to one loader even when several owners have installed the hook.
    if (v.game_object().get_component<LoadVehicleCustomization>()) return;
    auto& loader = v.game_object().add_component<LoadVehicleCustomization>();
    // This may be null for a vehicle without a body mesh; SetBodyColor then does nothing.
    loader.bodyMesh = v.body_mesh();
  });
}
