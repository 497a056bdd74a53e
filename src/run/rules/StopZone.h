#pragma once
// The last metres before a stop line, ending at the line: the player's car coming to rest inside
// earns the stop reward (once a run, however often it stops there again), and leaving it across
// the line without having come to rest in that visit is running the stop sign, a fine.
#include <cstdint>

#include "platform/core/component.h"

class StopZone : public mw::Component {
 public:
  std::int32_t amount = 50;      // XP of the reward
  std::int32_t fineAmount = 100;  // XP of running it
  float restSpeed = 1.0f;        // km/h at or below which the car counts as stopped
  bool rewarded = false;         // in this run
  bool stopped = false;          // in this visit

  void on_trigger_stay(mw::Collider& other) override;
  void on_trigger_exit(mw::Collider& other) override;
};
