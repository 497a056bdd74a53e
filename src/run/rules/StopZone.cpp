#include "run/rules/StopZone.h"

#include "platform/core/game_object.h"
#include "platform/physics/physics.h"
#include "platform/vehicle/vehicle.h"
#include "run/rules/CarStatus.h"

void StopZone::on_trigger_stay(mw::Collider& other) {
  if (rewarded || other.game_object().tag() != "Player") return;
  auto* car = other.game_object().get_component_in_parent<mw::VehicleController>();
  if (!car || car->speed_kmh() > restSpeed) return;
  rewarded = true;
  if (CarStatus::of(world())) CarStatus::of(world())->Stop(amount);
}

void StopZone::on_trigger_exit(mw::Collider& other) {
  if (other.game_object().tag() == "Player") rewarded = false;
}
