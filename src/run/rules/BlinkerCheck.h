#pragma once
// The approach to a turn, up to the junction: it notes whether the player's car showed the
// blinker of the turn's side while in it, and whether it drove on out of it towards the
// junction. The turn's own trigger (TurnStatus) gives the verdict once the car has turned.
#include <cstdint>

#include "platform/core/component.h"
#include "platform/vehicle/vehicle.h"
#include "state/MConstants.h"

class BlinkerCheck : public mw::Component, public TurnStatusTypes {
 public:
  Turn turn = Turn::left;
  std::int32_t amount = 50;  // XP of the fine for turning without the blinker
  // This approach: the turn's blinker was on at some moment, and what it showed otherwise.
  bool signalled = false;
  mw::IndicatorState shown = mw::IndicatorState::Off;
  // The car left the approach ahead, into the junction, and no verdict has come since.
  bool approached = false;

  void on_trigger_enter(mw::Collider& other) override;
  void on_trigger_stay(mw::Collider& other) override;
  void on_trigger_exit(mw::Collider& other) override;
};
