#pragma once
// The level-up pop-up: pays a cash reward and raises the rank by one.
#include <cstdint>

#include "platform/core/component.h"

namespace mw {
class Text;
}
struct PlayerDataSerializeable;

class LevelUpMenuManager : public mw::Component {
 public:
  std::int32_t Reward = 50;
  mw::Text* requiredCoins = nullptr;
  mw::Text* rankText = nullptr;  // the rank about to be reached
  PlayerDataSerializeable* playerData = nullptr;  // cached when activated

  void on_enable() override;
  void giveReward();
};
