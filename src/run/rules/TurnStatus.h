#pragma once
// A turn's trigger, on the road the turn leads into: the player's car leaving it after coming
// through the turn's approach (its BlinkerCheck) is the turn's one verdict: the blinker reward
// when the approach saw the turn's blinker on, the blinker fine when not. A car that went
// another way gets no verdict, only a "wrong way" notice once it is well past the junction. A
// trigger with no approach rewards whatever of the player's leaves it.
#include "platform/core/component.h"
#include "state/MConstants.h"

class BlinkerCheck;

class TurnStatus : public mw::Component, public TurnStatusTypes {
 public:
  Turn turn = Turn::left;
  BlinkerCheck* blinkerCheck = nullptr;
  float missedAfter = 30;  // metres from the approach and from here that make a turn missed
  bool judged = false;     // this run's verdict has been given

  void on_trigger_exit(mw::Collider& other) override;
  void update() override;
};
