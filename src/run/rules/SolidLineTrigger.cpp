#include "run/rules/SolidLineTrigger.h"

#include "platform/core/game_object.h"
#include "platform/physics/physics.h"
#include "run/rules/CarStatus.h"

void SolidLineTrigger::on_trigger_enter(mw::Collider& other) {
  if (other.game_object().tag() != "Player") return;
  if (CarStatus::of(world())) CarStatus::of(world())->SolidLineCrossing(amount);
}
