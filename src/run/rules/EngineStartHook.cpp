#include "run/rules/EngineStartHook.h"

#include "platform/core/application.h"
#include "platform/core/bound.h"
#include "platform/core/world.h"
#include "platform/vehicle/vehicle.h"
#include "run/rules/CarStatus.h"

void EngineStartHook::on_create() {
  mw::VehicleRegistry::of(world()).engine_toggle_hook =
      mw::BoundCallback<mw::VehicleController&>(*this, &EngineStartHook::KillOrStartEngine);
}

void EngineStartHook::on_destroy() {
  auto& hook = mw::VehicleRegistry::of(world()).engine_toggle_hook;
  if (hook.owner() == this) hook.reset();
}

void EngineStartHook::KillOrStartEngine(mw::VehicleController& car) {
  if (car.engine_running()) {
    car.kill_engine();
    return;
  }
  const bool driving_scene = world().scene_index(world().active_scene()) == kDrivingSceneIndex;
  auto* app = mw::Application::current();
  const int belt = app ? app->prefs().get_int("SeatBelt", 0) : 0;
  if (driving_scene && belt == 0 && CarStatus::of(world())) CarStatus::of(world())->SeatBeltWarning(100);
  car.ignition = true;
  car.start_engine();
}
