#pragma once
// The wheel shop: pages through the wheel sets of the vehicle being customized, fits each on
// the garage vehicle at once, buys locked sets (cash or a watched advert) and chooses one.
#include <cstdint>

#include "platform/core/component.h"
#include "state/records.h"

class MainMenuManager;
class VehicleCustomizationMenu;
namespace mw {
class Button;
class GameObject;
class Text;
}  // namespace mw

class CustomizeWheel : public mw::Component {
 public:
  VehicleCustomizationMenu* vehicleMenu = nullptr;
  MainMenuManager* menuManager = nullptr;
  std::int32_t currentlySelectedWeel = 0;  // the browsed set
  std::int32_t maxWheels = 0;
  mw::Button* selectButton = nullptr;
  mw::GameObject* selectedButton = nullptr;
  mw::Button* buyButton = nullptr;
  mw::Button* buyWithAdButton = nullptr;
  mw::GameObject* lockImage = nullptr;
  mw::Text* buyPrice = nullptr;

  void on_create() override;
  void on_enable() override;
  void on_disable() override { ChangeWheels(); }

  void RefreshContent();
  void ChangeWheels();
  void OnClick_NextWheel();
  void OnClick_PreviousWheel();
  void OnClick_UnlockWheelByCash();
  void OnClick_Select();
  void UnlockCurrentWheelByAd();
  void UnlockCurrentWheel();

 private:
  PlayerCar* car() const;
  // The browsed set's record, or null (logged) when the index is outside the vehicle's list.
  Wheels* browsed(PlayerCar& c) const;
  // The count of wheel sets of the vehicle being customized now.
  void count_wheels();
};
