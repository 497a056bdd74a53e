#pragma once
// The three colour shops, one design: a colour picker previews at once on the garage vehicle,
// buying writes the colour string into the record for a flat fee (or a watched advert).
//   CustomizePaint            body paint; the engine runs while the store is open
//   CustomizeHeadlightColor   headlight colour; both beams are lit while it is open
//   CustomizeSmokeColor       tyre smoke; the engine runs and the smoke is on while it is open
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "state/records.h"

class MainMenuManager;
class VehicleCustomizationMenu;
namespace mw {
class Button;
class ColorPicker;
class GameObject;
class Text;
class VehicleController;
}  // namespace mw

class ColorShop : public mw::Component {
 public:
  VehicleCustomizationMenu* vehicleMenu = nullptr;
  MainMenuManager* menuManager = nullptr;
  mw::ColorPicker* colorPicker = nullptr;
  mw::Color color{0, 0, 0, 0};  // the colour being previewed
  mw::GameObject* selectedButton = nullptr;
  mw::Button* buyButton = nullptr;
  mw::Text* buyPrice = nullptr;
  mw::Button* buyWithAdButton = nullptr;

  void on_enable() override;
  void on_disable() override;
  void OnChangeColor();
  void RefreshContent();
  void OnClick_UnlockWithCash();

  static std::string ColorToHex(mw::Color c);
  static mw::Color HexToColor(std::string_view hex);

 protected:
  ColorShop(const char* name, NString PlayerCar::*saved, std::int32_t* fee) : name_(name), saved_(saved), fee_(fee) {}
  // What the shop switches on the garage vehicle while open, and its preview.
  virtual void opened(mw::VehicleController* vehicle) = 0;
  virtual void closed(mw::VehicleController* vehicle) = 0;
  virtual void preview(mw::VehicleController* vehicle) = 0;
  void SaveByReward(const char* handler);

 private:
  PlayerDataSerializeable* record() const;
  const char* name_;
  NString PlayerCar::*saved_;
  std::int32_t* fee_;
};

class CustomizePaint : public ColorShop {
 public:
  CustomizePaint() : ColorShop("paint shop", &PlayerCar::bodyColor, &bodyColorCustomizationFee) {}
  std::int32_t bodyColorCustomizationFee = 100;
  void UnlockCurrentPaintByAd();
  void UnlockCurrentPaint() { SaveByReward("UnlockCurrentPaint"); }

 protected:
  void opened(mw::VehicleController* vehicle) override;
  void closed(mw::VehicleController* vehicle) override;
  void preview(mw::VehicleController* vehicle) override;
};

class CustomizeHeadlightColor : public ColorShop {
 public:
  CustomizeHeadlightColor() : ColorShop("headlight shop", &PlayerCar::headlightColor, &headlightCustomizationFee) {}
  std::int32_t headlightCustomizationFee = 100;
  void UnlockCurrentHeadlightByAd();
  void UnlockCurrentHeadlight() { SaveByReward("UnlockCurrentHeadlight"); }

 protected:
  void opened(mw::VehicleController* vehicle) override;
  void closed(mw::VehicleController* vehicle) override;
  void preview(mw::VehicleController* vehicle) override;
};

class CustomizeSmokeColor : public ColorShop {
 public:
  CustomizeSmokeColor() : ColorShop("smoke shop", &PlayerCar::smokeColor, &smokeCustomizationFee) {}
  std::int32_t smokeCustomizationFee = 100;
  void UnlockCurrentSmokeByAd();
  void UnlockCurrentSmoke() { SaveByReward("UnlockCurrentSmoke"); }

 protected:
  void opened(mw::VehicleController* vehicle) override;
  void closed(mw::VehicleController* vehicle) override;
  void preview(mw::VehicleController* vehicle) override;
};
