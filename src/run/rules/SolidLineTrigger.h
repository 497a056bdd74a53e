#pragma once
// A volume along a solid line: the player's car entering it is fined.
#include <cstdint>

#include "platform/core/component.h"

class SolidLineTrigger : public mw::Component {
 public:
  std::int32_t amount = 100;  // XP
  void on_trigger_enter(mw::Collider& other) override;
};
