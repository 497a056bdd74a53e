#pragma once
// One environment button: its name and picture from the designer data, its price, and its lock
// while the environment is locked.
#include <cstdint>

#include "platform/core/component.h"
#include "platform/core/game_object.h"

namespace mw {
class Image;
class Text;
}  // namespace mw

class EnvironmentLockController : public mw::Component {
 public:
  std::int32_t EnvironmentId = 0;  // counted from 1
  mw::GameObject* lockOverLay = nullptr;
  mw::Text* priceText = nullptr;
  mw::Text* nameText = nullptr;  // the environment's name
  mw::Image* picture = nullptr;  // its picture, an icon of the game's set

  void on_enable() override;
};
