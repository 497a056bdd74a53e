#pragma once
// The traffic package's light with the game's rule check: the player entering the stop-line
// volume on red is fined, on green rewarded; the volume then rests for five seconds.
#include "platform/traffic/traffic_light.h"

class RuleTrafficLight : public mw::TrafficLight {
 public:
  static constexpr int kGreen = 0, kYellow = 1, kRed = 2;
  void on_collider_entered(mw::Collider& other) override;
  void ColliderActive();
};
