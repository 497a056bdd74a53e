#pragma once
// The environment unlock pop-up: the name, picture and price of the environment CurrentEnvironment.
#include "platform/core/component.h"
#include "platform/core/game_object.h"

namespace mw {
class Image;
class Text;
}  // namespace mw
struct PlayerDataSerializeable;

class EnvironmentPopupManager : public mw::Component {
 public:
  mw::Text* requiredCoins = nullptr;
  // Shown when the cash does not cover the price, so the player knows before confirming.
  mw::GameObject* notEnoughCash = nullptr;
  mw::Text* nameText = nullptr;  // which environment the price buys
  mw::Image* picture = nullptr;
  PlayerDataSerializeable* playerData = nullptr;  // cached when activated

  void on_enable() override;
};
