#pragma once
// A zone before a stop line: the player's car coming to rest inside it earns the stop reward,
// once per visit.
#include <cstdint>

#include "platform/core/component.h"

class StopZone : public mw::Component {
 public:
  std::int32_t amount = 50;  // XP
  float restSpeed = 1.0f;    // km/h at or below which the car counts as stopped
  bool rewarded = false;     // in this visit

  void on_trigger_stay(mw::Collider& other) override;
  void on_trigger_exit(mw::Collider& other) override;
};
