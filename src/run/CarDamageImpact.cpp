/*
 * Reports a hit from a Player-tagged object as a 150 XP crash when the relative speed exceeds
 * damageConstant.
 */
#include "run/CarDamageImpact.h"

#include "platform/core/game_object.h"
#include "platform/physics/physics.h"
#include "run/CarStatus.h"

void CarDamageImpact::on_collision_enter(const mw::Collision& c) {
  if (!c.game_object || c.game_object->tag() != "Player") return;
  if (c.relative_speed > damageConstant && CarStatus::instance) CarStatus::instance->CrashedWithOther_VehicleWarning(150);
}
