#pragma once
// The two wheel-geometry shops, one design: a front and a rear slider preview the value on
// the garage vehicle at once; saving it costs a flat fee (or a watched advert), every new
// setting again; going back to the designer values is free.
//   CustomizeCamber      camber angle, slider value = angle
//   CustomizeSuspension  suspension distance, slider value = 10 x distance
#include <cstdint>

#include "platform/core/component.h"
#include "state/records.h"

class MainMenuManager;
class VehicleCustomizationMenu;
namespace mw {
class GameObject;
class Slider;
class Text;
class VehicleController;
}  // namespace mw

// What differs between the two shops.
struct AxleSetting {
  const char* name;
  float scale;  // slider value per unit of the vehicle's value
  float PlayerCar::*currentFront;
  float PlayerCar::*currentRear;
  float PlayerCar::*defaultFront;
  float PlayerCar::*defaultRear;
  float (*read)(const mw::VehicleController&, bool front);  // its front-left or rear-left wheel
  void (*apply)(mw::VehicleController&, bool front, float value);
};

class AxleShop : public mw::Component {
 public:
  VehicleCustomizationMenu* vehicleMenu = nullptr;
  MainMenuManager* menuManager = nullptr;
  mw::GameObject* freeUnlock = nullptr;
  mw::GameObject* unlockWithCoins = nullptr;
  mw::Text* buyCoinText = nullptr;

  void on_enable() override;  // loads the sliders from the garage vehicle
  void RefreshContent();
  void OnClick_UnlockWithCash();
  void OnClick_Reset();

 protected:
  // The shop's own named fields, reached through these.
  struct Slots {
    mw::Slider** front;
    mw::Slider** rear;
    float* frontValue;
    float* rearValue;
    std::int32_t* fee;
  };
  AxleShop(AxleSetting setting, Slots slots) : setting_(setting), slots_(slots) {}
  void SliderChanged(mw::Slider* slider, bool front);
  // The reward: the previewed values saved without cash.
  void SaveByReward(const char* handler);

 private:
  PlayerDataSerializeable* record() const;
  void store_values(PlayerCar& car);
  AxleSetting setting_;
  Slots slots_;
};

class CustomizeCamber : public AxleShop {
 public:
  CustomizeCamber();
  std::int32_t camberCustomizeFee = 100;
  mw::Slider* frontCamber = nullptr;
  mw::Slider* rearCamber = nullptr;
  float frontCamberValue = 0;
  float rearCamberValue = 0;

  void SetFrontCambersBySlider(mw::Slider* slider) { SliderChanged(slider, true); }
  void SetRearCambersBySlider(mw::Slider* slider) { SliderChanged(slider, false); }
  void UnlockCurrentCamberByAd();
  void UnlockCurrentCamber() { SaveByReward("UnlockCurrentCamber"); }
};

class CustomizeSuspension : public AxleShop {
 public:
  CustomizeSuspension();
  std::int32_t suspensionCustomizeFee = 100;
  mw::Slider* frontSuspension = nullptr;
  mw::Slider* rearSuspension = nullptr;
  float frontSuspensionValue = 0;
  float rearSuspensionValue = 0;

  void SetFrontSuspensionBySlider(mw::Slider* slider) { SliderChanged(slider, true); }
  void SetRearSuspensionBySlider(mw::Slider* slider) { SliderChanged(slider, false); }
  void UnlockCurrentSuspensionByAd();
  void UnlockCurrentSuspension() { SaveByReward("UnlockCurrentSuspension"); }
};
