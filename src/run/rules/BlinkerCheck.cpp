#include "run/rules/BlinkerCheck.h"

#include "platform/core/game_object.h"
#include "platform/physics/physics.h"
#include "platform/vehicle/vehicle.h"
#include "run/rules/CarStatus.h"
#include "run/rules/FineReason.h"

void BlinkerCheck::on_trigger_enter(mw::Collider& other) {
  if (other.game_object().tag() != "Player" || !CarStatus::of(world())) return;
  auto* car = other.game_object().get_component_in_parent<mw::VehicleController>();
  auto* lights = car ? car->lights() : nullptr;
  const auto want = turn == Turn::left ? mw::IndicatorState::Left : mw::IndicatorState::Right;
  if (lights && lights->indicator() == want) return;
  CarStatus::of(world())->nextReason =
      fine_reason::blinker(turn == Turn::left, lights ? lights->indicator() : mw::IndicatorState::Off);
  if (turn == Turn::left) CarStatus::of(world())->LeftIndicatorWarning(amount);
  else CarStatus::of(world())->RightIndicatorWarning(amount);
}
