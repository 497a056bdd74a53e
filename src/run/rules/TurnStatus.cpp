/*
 * Settles a turn from what its BlinkerCheck recorded on the approach. Leaving the trigger gives
 * the verdict and sets judged, which ends both paths; until then update watches for a car that
 * approached and then drove away from the turn.
 */
#include "run/rules/TurnStatus.h"

#include "platform/core/game_object.h"
#include "platform/core/world.h"
#include "platform/physics/physics.h"
#include "platform/vehicle/vehicle.h"
#include "run/rules/BlinkerCheck.h"
#include "run/rules/CarStatus.h"
#include "run/rules/FineReason.h"

void TurnStatus::on_trigger_exit(mw::Collider& other) {
  if (judged || other.game_object().tag() != "Player" || !CarStatus::of(world())) return;
  // Returns with judged still false, so a later pass through the approach can be judged.
  if (blinkerCheck && !blinkerCheck->approached) return;  // not come through the turn
  judged = true;
  const bool left = turn == Turn::left;
  if (!blinkerCheck || blinkerCheck->signalled) {
    if (left) CarStatus::of(world())->LeftIndicatorReward(50);
    else CarStatus::of(world())->RightIndicatorReward(50);
    return;
  }
  CarStatus::of(world())->nextReason = fine_reason::blinker(left, blinkerCheck->shown);
  if (left) CarStatus::of(world())->LeftIndicatorWarning(blinkerCheck->amount);
  else CarStatus::of(world())->RightIndicatorWarning(blinkerCheck->amount);
}

// Into the junction from the approach and now far from both: the car went another way.
void TurnStatus::update() {
  if (judged || !blinkerCheck || !blinkerCheck->approached || !CarStatus::of(world())) return;
  auto* car = mw::VehicleRegistry::of(world()).active_player_vehicle();
  if (!car) return;
  const mw::Vec3 p = car->game_object().position();
  // Both distances must reach missedAfter: at 30, a car 35 m from here but 20 m from the approach
  // is not yet lost.
  if (mw::Vec3::distance(p, game_object().position()) < missedAfter ||
      mw::Vec3::distance(p, blinkerCheck->game_object().position()) < missedAfter)
    return;
  // Clearing the flag keeps the notice from repeating each frame, and a new approach can still
  // earn a verdict.
  blinkerCheck->approached = false;
  CarStatus::of(world())->WrongWay(turn == Turn::left ? "the route turns left at the junction" : "the route turns right at the junction");
}
