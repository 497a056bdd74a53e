/*
 * Judges the player's entry into the light's volume by the phase showing at that moment, then
 * switches the volume off and lets ColliderActive switch it on again later. A yellow entry brings
 * neither fine nor reward but still starts the rest. stillInside_ holds colliders found in the
 * volume as it returned, and their entries are ignored until on_collider_left removes them.
 */
#include "run/rules/RuleTrafficLight.h"

#include <algorithm>
#include <string>

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/physics/physics.h"
#include "run/rules/CarStatus.h"
#include "run/rules/FineReason.h"

namespace {

std::uint64_t physics_steps(mw::World& w) {
  auto* physics = mw::PhysicsWorld::of(w);
  return physics ? physics->step_count() : 0;
}

}  // namespace

void RuleTrafficLight::on_create() {
  if (phases.empty()) mw::attach_traffic_light_parts(world(), *this, durations, triggerSize, triggerOffset);
  if (startPhase != kGreen) set_phase(startPhase);
}

void RuleTrafficLight::on_collider_entered(mw::Collider& other) {
  if (other.game_object().tag() != "Player") return;
  if (std::find(stillInside_.begin(), stillInside_.end(), &other) != stillInside_.end()) return;
  // The first step after the volume came back reports whatever stands in it: no crossing.
  if (back_ && physics_steps(world()) == backAtStep_ + 1) {
    stillInside_.push_back(&other);
    return;
  }
  disable_collider();
  const int phase = current_phase();
  mw::log::info("run", std::to_string(phase));
  if (phase == kRed) {
    mw::log::info("run", "Red");
    if (CarStatus::of(world())) {
      // The reason is set first so that it is in place when RedLightCross runs.
      CarStatus::of(world())->nextReason = fine_reason::red_light(time_in_phase());
      CarStatus::of(world())->RedLightCross(200);
    }
  }
  if (phase == kGreen) {
    mw::log::info("run", "Green");
    if (CarStatus::of(world())) CarStatus::of(world())->GreenLightCross(100);
  }
  MW_INVOKE(ColliderActive, 5);
}

void RuleTrafficLight::on_collider_left(mw::Collider& other) {
  stillInside_.erase(std::remove(stillInside_.begin(), stillInside_.end(), &other), stillInside_.end());
}

void RuleTrafficLight::ColliderActive() {
  back_ = true;
  backAtStep_ = physics_steps(world());
  enable_collider();
}
