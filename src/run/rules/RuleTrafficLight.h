#pragma once
// The traffic package's light with the game's rule check: the player entering the stop-line
// volume on red is fined, on green rewarded; the volume then rests for five seconds.
#include <vector>

#include "platform/core/math.h"
#include "platform/traffic/traffic_light.h"

class RuleTrafficLight : public mw::TrafficLight {
 public:
  static constexpr int kGreen = 0, kYellow = 1, kRed = 2;
  // A light placed by a scene file builds its pole, lamps and stop-line volume from these.
  std::vector<float> durations{8, 2, 8};
  mw::Vec3 triggerSize{7, 3, 2};
  mw::Vec3 triggerOffset{0, 1.5f, 4};
  // The phase the light shows first: a second light of a level on the crossing road of the
  // same junction starts on red, so the two never show green together.
  int startPhase = kGreen;
  void on_create() override;
  void on_collider_entered(mw::Collider& other) override;
  void ColliderActive();
};
