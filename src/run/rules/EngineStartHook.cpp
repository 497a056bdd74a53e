/*
 * Takes over the engine toggle while the component lives and fines a missing belt on two paths:
 * when the engine starts, and when the car is found moving. The flag beltFined joins them, so a
 * fined start keeps the update from fining again.
 */
#include "run/rules/EngineStartHook.h"

#include "platform/core/application.h"
#include "platform/core/bound.h"
#include "platform/core/world.h"
#include "platform/vehicle/vehicle.h"
#include "run/rules/CarStatus.h"
#include "run/rules/FineReason.h"

void EngineStartHook::on_create() {
  mw::VehicleRegistry::of(world()).engine_toggle_hook =
      mw::BoundCallback<mw::VehicleController&>(*this, &EngineStartHook::KillOrStartEngine);
}

void EngineStartHook::on_destroy() {
  auto& hook = mw::VehicleRegistry::of(world()).engine_toggle_hook;
  // A newer hook may have replaced this one; only its own may be cleared.
  if (hook.owner() == this) hook.reset();
}

void EngineStartHook::KillOrStartEngine(mw::VehicleController& car) {
  if (car.engine_running()) {
    car.kill_engine();
    return;
  }
  // The fine does not hold the engine back. No reason is set, so the rule book's line about
  // starting unbelted is shown.
  if (Unbelted() && CarStatus::of(world())) {
    beltFined = true;
    CarStatus::of(world())->SeatBeltWarning(100);
  }
  car.ignition = true;
  car.start_engine();
}

bool EngineStartHook::Unbelted() const {
  const bool driving_scene = world().scene_index(world().active_scene()) == kDrivingSceneIndex;
  auto* app = mw::Application::current();
  // Without an application the belt counts as off.
  return driving_scene && (app ? app->prefs().get_int("SeatBelt", 0) : 0) == 0;
}

void EngineStartHook::update() {
  if (beltFined || !CarStatus::of(world())) return;
  auto* car = mw::VehicleRegistry::of(world()).active_player_vehicle();
  if (!car || car->speed_kmh() < movingSpeed || !Unbelted()) return;
  beltFined = true;
  CarStatus::of(world())->nextReason = fine_reason::moving_unbelted();
  CarStatus::of(world())->SeatBeltWarning(100);
}
