#pragma once
// Small pop-ups and screen parts: the two-step rate dialog, the congratulations pop-up with its
// reward, the out-of-cash pop-up, quit on back, the loading screen and its bar, and the reset of
// a list's position.
#include <cstdint>
#include <string>

#include "platform/core/component.h"
#include "platform/core/game_object.h"

namespace mw {
class Image;
class Text;
class RectTransform;
}  // namespace mw
struct PlayerDataSerializeable;

class RateUIMenuManager : public mw::Component {
 public:
  mw::GameObject* UI1 = nullptr;  // "enjoying the game?"
  mw::GameObject* UI2 = nullptr;  // rate or decline

  void on_enable() override;
  void enjoyingGame();
  void closeRateUs();
  void RateUSURL();
  void NeverShoRateUS();
};

class CongratsPopup : public mw::Component {
 public:
  std::int32_t Reward = 50;
  mw::Text* requiredCoins = nullptr;
  PlayerDataSerializeable* playerData = nullptr;  // cached when activated

  void on_enable() override;
  void giveReward();
};

// Scene content only.
// Under "NOT ENOUGH CASH": how much more the purchase needs ("You need 1200 more").
class OutOfCashMenu : public mw::Component {
 public:
  mw::Text* shortfall = nullptr;
  void ShowShortfall(std::int64_t amount);
  static std::string ShortfallText(std::int64_t amount);
};

// On the exit screen: the back key there ends the application.
class OnBack : public mw::Component {
 public:
  mw::GameObject* back = nullptr;  // hidden when activated

  void on_enable() override;
  void update() override;
};

// Scene content only.
class Loading : public mw::Component {
 public:
  void on_enable() override {}
  void on_disable() override {}
};

// The loading bar: grows by one full length per second of game time, from wherever it stands.
class LoadingFill : public mw::Component {
 public:
  mw::Image* fillSprite = nullptr;

  void update() override;
};

// Puts a list back to its start position each time it is shown.
class ContentReseter : public mw::Component {
 public:
  mw::RectTransform* rect = nullptr;  // its own, taken when created
  std::int32_t resetPos = 2000;       // vertical world position

  void on_create() override;
  void on_enable() override { Reset(); }
  void Reset();
};
