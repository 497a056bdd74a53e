/*
 * Toggles a vehicle's engine and reports a start without the belt to the rule monitor. The install
 * function hands this toggle to the vehicle registry as its hook.
 */
#include "run/EngineStartHook.h"

#include "platform/core/application.h"
#include "platform/core/world.h"
#include "platform/vehicle/vehicle.h"
#include "run/CarStatus.h"

namespace run_hooks {

void engine_toggle(mw::World& world, mw::VehicleController& car) {
  if (car.engine_running()) {
    car.kill_engine();
    return;
  }
  const bool driving_scene = world.scene_index(world.active_scene()) == kDrivingSceneIndex;
  auto* app = mw::Application::current();
  // Without an application the belt counts as unfastened.
  const int belt = app ? app->prefs().get_int("SeatBelt", 0) : 0;
  if (driving_scene && belt == 0 && CarStatus::instance) CarStatus::instance->SeatBeltWarning(100);
  car.ignition = true;
  car.start_engine();
}

void install_engine_start_hook(mw::World& world) {
  // The hook keeps this pointer, so the world must outlive it.
  mw::World* w = &world;
  mw::VehicleRegistry::of(world).engine_toggle_hook = [w](mw::VehicleController& car) { engine_toggle(*w, car); };
}

}  // namespace run_hooks
