#pragma once
// The traffic package's light with the game's rule check: the player entering the volume just
// past the stop line on red is fined, on green rewarded; the volume then rests for five seconds.
// A car still inside when the volume comes back has not crossed again: it counts only once it
// has left and comes in anew.
#include <cstdint>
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
  void on_collider_left(mw::Collider& other) override;
  void ColliderActive();

 private:
  // The physics step at which the volume came back: what it finds inside on the next step was
  // there already.
  std::uint64_t backAtStep_ = 0;
  bool back_ = false;
  std::vector<const mw::Collider*> stillInside_;
};
