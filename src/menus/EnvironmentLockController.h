#pragma once
// One environment button: its price, and its lock while the environment is locked.
#include <cstdint>

#include "platform/core/component.h"
#include "platform/core/game_object.h"

namespace mw {
class Text;
}

class EnvironmentLockController : public mw::Component {
 public:
  std::int32_t EnvironmentId = 0;  // counted from 1
  mw::GameObject* lockOverLay = nullptr;
  mw::Text* priceText = nullptr;

  void on_enable() override;
};
