/*
 * Takes notes on the player's approach to a turn and gives no verdict itself. Entering clears the
 * notes, staying samples the indicator, and leaving settles the direction.
 */
#include "run/rules/BlinkerCheck.h"

#include "platform/core/game_object.h"
#include "platform/physics/physics.h"

namespace {

mw::VehicleLights* lights_of(mw::Collider& c) {
  if (c.game_object().tag() != "Player") return nullptr;
  auto* car = c.game_object().get_component_in_parent<mw::VehicleController>();
  return car ? car->lights() : nullptr;
}

}  // namespace

void BlinkerCheck::on_trigger_enter(mw::Collider& other) {
  if (other.game_object().tag() != "Player") return;
  signalled = false;
  shown = mw::IndicatorState::Off;
  approached = false;
}

void BlinkerCheck::on_trigger_stay(mw::Collider& other) {
  auto* lights = lights_of(other);
  if (!lights) return;
  const auto want = turn == Turn::left ? mw::IndicatorState::Left : mw::IndicatorState::Right;
  // One matching sample is enough for the whole approach; switching off later does not undo it.
  // Otherwise shown keeps the last state that was not off.
  if (lights->indicator() == want) signalled = true;
  else if (lights->indicator() != mw::IndicatorState::Off) shown = lights->indicator();
}

// The volume faces the way cars drive to the junction: leaving it ahead is going into it.
void BlinkerCheck::on_trigger_exit(mw::Collider& other) {
  if (other.game_object().tag() != "Player") return;
  // The conjugate turns the world offset into the volume's own axes, so z is the distance ahead.
  const mw::Vec3 local = game_object().rotation().conjugate() * (other.game_object().position() - game_object().position());
  approached = local.z > 0;
}
