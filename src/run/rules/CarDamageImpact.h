#pragma once
// A crash detector on something the player can hit (a parked car, a pole): a hard enough
// collision with the player's car is a fine. One crash is one fine: the contacts of the same
// scrape, for a few seconds after it, are not new crashes.
#include "platform/core/component.h"

class CarDamageImpact : public mw::Component {
 public:
  float damageConstant = 3;  // relative speed, metres per second, above which a hit counts
  float restSeconds = 3;     // after a fined hit, before the next can count
  void on_collision_enter(const mw::Collision& c) override;

 private:
  double lastHit_ = -1e9;
};
