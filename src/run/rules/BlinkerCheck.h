#pragma once
// A volume before a turn: the player's car entering it without the blinker of the turn's side
// on is fined.
#include <cstdint>

#include "platform/core/component.h"
#include "state/MConstants.h"

class BlinkerCheck : public mw::Component, public TurnStatusTypes {
 public:
  Turn turn = Turn::left;
  std::int32_t amount = 50;  // XP
  void on_trigger_enter(mw::Collider& other) override;
};
