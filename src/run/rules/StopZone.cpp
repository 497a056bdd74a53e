/*
 * Tracks one visit of the player's car to the zone: on_trigger_stay notes that it came to rest,
 * and on_trigger_exit uses that note to decide on a fine, then clears it.
 */
#include "run/rules/StopZone.h"

#include "platform/core/game_object.h"
#include "platform/physics/physics.h"
#include "platform/vehicle/vehicle.h"
#include "run/rules/CarStatus.h"
#include "run/rules/FineReason.h"

void StopZone::on_trigger_stay(mw::Collider& other) {
  if (stopped || other.game_object().tag() != "Player") return;
  auto* car = other.game_object().get_component_in_parent<mw::VehicleController>();
  if (!car || car->speed_kmh() > restSpeed) return;
  // Set before the reward check, so a later visit without a reward still counts as stopped.
  stopped = true;
  if (rewarded) return;
  rewarded = true;
  if (CarStatus::of(world())) CarStatus::of(world())->Stop(amount);
}

// The zone faces the way cars drive to the line: leaving it ahead is crossing the line.
void StopZone::on_trigger_exit(mw::Collider& other) {
  if (other.game_object().tag() != "Player") return;
  const bool was_stopped = stopped;
  stopped = false;
  // The conjugate of the unit rotation turns the world offset into the zone's own axes, where
  // positive z is ahead.
  const mw::Vec3 local = game_object().rotation().conjugate() * (other.game_object().position() - game_object().position());
  if (was_stopped || local.z <= 0 || !CarStatus::of(world())) return;
  auto* car = other.game_object().get_component_in_parent<mw::VehicleController>();
  CarStatus::of(world())->nextReason = fine_reason::stop_sign(car ? car->speed_kmh() : 0);
  CarStatus::of(world())->StopSignRun(fineAmount);
}
