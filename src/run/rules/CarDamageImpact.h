#pragma once
// A crash detector on something the player can hit (a parked car, a pole): a hard enough
// collision with the player's car is a fine.
#include "platform/core/component.h"

class CarDamageImpact : public mw::Component {
 public:
  float damageConstant = 3;  // relative speed, metres per second, above which a hit counts
  void on_collision_enter(const mw::Collision& c) override;
};
