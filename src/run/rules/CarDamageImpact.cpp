#include "run/rules/CarDamageImpact.h"

#include "platform/core/game_object.h"
#include "platform/physics/physics.h"
#include "run/rules/CarStatus.h"
#include "run/rules/FineReason.h"
#include "platform/vehicle/vehicle.h"

void CarDamageImpact::on_collision_enter(const mw::Collision& c) {
  if (!c.game_object || c.game_object->tag() != "Player") return;
  if (c.relative_speed <= damageConstant || !CarStatus::instance) return;
  const double now = time().time;
  if (now - lastHit_ < restSeconds) return;
  lastHit_ = now;
  // What was hit, as the player saw it: a car (parked or in traffic) or anything else.
  const bool car = game_object().get_component_in_parent<mw::VehicleController>() != nullptr ||
                   game_object().name().find("Car") != std::string::npos;
  CarStatus::instance->nextReason = fine_reason::crash(car ? "a parked car" : "an obstacle", c.relative_speed * 3.6f);
  CarStatus::instance->CrashedWithOther_VehicleWarning(150);
}
