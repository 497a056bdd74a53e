#include "run/rules/RuleTrafficLight.h"

#include <string>

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/physics/physics.h"
#include "run/rules/CarStatus.h"
#include "run/rules/FineReason.h"

void RuleTrafficLight::on_create() {
  if (phases.empty()) mw::attach_traffic_light_parts(world(), *this, durations, triggerSize, triggerOffset);
  if (startPhase != kGreen) set_phase(startPhase);
}

void RuleTrafficLight::on_collider_entered(mw::Collider& other) {
  if (other.game_object().tag() != "Player") return;
  disable_collider();
  const int phase = current_phase();
  mw::log::info("run", std::to_string(phase));
  if (phase == kRed) {
    mw::log::info("run", "Red");
    if (CarStatus::of(world())) {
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

void RuleTrafficLight::ColliderActive() { enable_collider(); }
