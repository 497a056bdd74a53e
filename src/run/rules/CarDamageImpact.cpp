/*
 * Fines the player for hard collisions, one per crash. At the start the detector copies itself
 * onto the solid parts below, and a copy that is hit looks up its source to share one rest time.
 */
#include "run/rules/CarDamageImpact.h"

#include "platform/core/game_object.h"
#include "platform/physics/physics.h"
#include "platform/vehicle/vehicle.h"
#include "run/rules/CarStatus.h"
#include "run/rules/FineReason.h"

void CarDamageImpact::start() {
  for (mw::Collider* c : game_object().get_components_in_children<mw::Collider>(true)) {
    mw::GameObject& part = c->game_object();
    // Parts that have a detector are skipped, so the start of a copy adds nothing twice.
    if (c->is_trigger || &part == &game_object() || part.get_component<CarDamageImpact>()) continue;
    auto& d = part.add_component<CarDamageImpact>();
    d.damageConstant = damageConstant;
    d.what = what;
    d.restSeconds = restSeconds;
    d.copy_ = true;
  }
}

CarDamageImpact& CarDamageImpact::Source() {
  CarDamageImpact* d = this;
  while (d->copy_) {
    mw::GameObject* up = d->game_object().parent();
    CarDamageImpact* next = up ? up->get_component_in_parent<CarDamageImpact>() : nullptr;
    if (!next) break;
    d = next;
  }
  return *d;
}

void CarDamageImpact::on_collision_enter(const mw::Collision& c) {
  if (!c.game_object || c.game_object->tag() != "Player") return;
  if (c.relative_speed <= damageConstant || !CarStatus::of(world())) return;
  const double now = time().time;
  CarDamageImpact& source = Source();
  // With a rest of 3 s, a post hit at 10 s and its plate at 11.5 s give one fine, as both read the
  // source's time.
  if (now - source.lastHit_ < restSeconds) return;
  source.lastHit_ = now;
  // What was hit, as the player saw it: what the scene names, else a car (parked or in
  // traffic) or anything else.
  std::string hit = what;
  if (hit.empty()) {
    const bool car = game_object().get_component_in_parent<mw::VehicleController>() != nullptr ||
                     game_object().name().find("Car") != std::string::npos;
    hit = car ? "a parked car" : "an obstacle";
  }
  // The factor 3.6 turns metres per second into km/h. The reason must be set before the call that
  // uses it up.
  CarStatus::of(world())->nextReason = fine_reason::crash(hit, c.relative_speed * 3.6f);
  CarStatus::of(world())->CrashedWithOther_VehicleWarning(150);
}
