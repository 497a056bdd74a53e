#pragma once
// A turn trigger: whatever leaves it earns the blinker reward of its side. Which colliders
// reach it is the scene's physics layers' business.
#include "platform/core/component.h"
#include "state/MConstants.h"

class TurnStatus : public mw::Component, public TurnStatusTypes {
 public:
  Turn turn = Turn::left;
  void on_trigger_exit(mw::Collider& other) override;
};
