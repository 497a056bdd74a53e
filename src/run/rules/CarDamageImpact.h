#pragma once
// A crash detector on something the player can hit (a building, a pole, a sign, a light, a
// parked car): a hard enough collision with the player's car is a fine. One crash is one fine:
// the contacts of the same scrape, for a few seconds after it, are not new crashes. It covers
// the solid parts under its object too (a sign's or a light's post is built in code as a
// child), each of which gets a detector of its own at the start; those copies keep the rest of
// the detector they were copied from, so a scrape along two parts of one object is one crash.
#include <string>

#include "platform/core/component.h"

class CarDamageImpact : public mw::Component {
 public:
  float damageConstant = 3;  // relative speed, metres per second, above which a hit counts
  float restSeconds = 3;     // after a fined hit, before the next can count
  std::string what;          // as the fine's reason names it ("a building"); empty: a car or an obstacle
  void start() override;
  void on_collision_enter(const mw::Collision& c) override;

 private:
  // The detector whose rest this one keeps: itself, or for a copy the one it was copied from,
  // found up the parents when needed (a copy sits under its source's object).
  CarDamageImpact& Source();
  bool copy_ = false;
  double lastHit_ = -1e9;
};
