/*
 * Runs the camber and suspension shops through one shared flow. An AxleSetting supplies the car's
 * fields, the slider scale and the functions that read and change the vehicle, while the slots
 * point at each menu's own widgets and values; AxleShop works through these two alone. Opening the
 * shop sets the sliders from the active vehicle, and moving one changes that vehicle and the
 * offers shown, but not the car's record. The record changes only on a cash purchase, an advert's
 * reward or a reset.
 */
#include "garage/CustomizeAxle.h"

#include <string>

#include "garage/VehicleCustomizationMenu.h"
#include "garage/garage_common.h"
#include "menus/MainMenuManager.h"
#include "menus/MenuServices.h"
#include "monetisation/Monetisation.h"
#include "platform/core/game_object.h"
#include "platform/ui/widgets.h"
#include "platform/vehicle/vehicle.h"

namespace {

// The left wheel speaks for its whole axle when a value is read.
mw::VehicleWheel* left_wheel(const mw::VehicleController& v, bool front) {
  return front ? v.front_left_wheel() : v.rear_left_wheel();
}

AxleSetting camber_setting() {
  return {"camber shop", 1.0f, &PlayerCar::currentFrontCamber, &PlayerCar::currentRearCamber, &PlayerCar::defaultFrontCamber,
          &PlayerCar::defaultRearCamber,
          [](const mw::VehicleController& v, bool front) {
            auto* w = left_wheel(v, front);
            return w ? w->camber_angle : 0.0f;
          },
          [](mw::VehicleController& v, bool front, float value) {
            if (front)
              v.set_front_camber(value);
            else
              v.set_rear_camber(value);
          }};
}

AxleSetting suspension_setting() {
  // The slider shows ten times the stored value: a suspension distance of 0.25 stands at 2.5.
  return {"suspension shop", 10.0f, &PlayerCar::currentFrontSuspension, &PlayerCar::currentRearSuspension,
          &PlayerCar::defaultFrontSuspension, &PlayerCar::defaultRearSuspension,
          [](const mw::VehicleController& v, bool front) {
            auto* w = left_wheel(v, front);
            return w ? w->suspension_distance() : 0.0f;
          },
          [](mw::VehicleController& v, bool front, float value) {
            if (front)
              v.set_front_suspension(value);
            else
              v.set_rear_suspension(value);
          }};
}

}  // namespace

// The slots take the addresses of the members, not their contents, so widgets assigned after
// construction are still found.
CustomizeCamber::CustomizeCamber()
    : AxleShop(camber_setting(), {&frontCamber, &rearCamber, &frontCamberValue, &rearCamberValue, &camberCustomizeFee}) {}

CustomizeSuspension::CustomizeSuspension()
    : AxleShop(suspension_setting(),
               {&frontSuspension, &rearSuspension, &frontSuspensionValue, &rearSuspensionValue, &suspensionCustomizeFee}) {}

void CustomizeCamber::UnlockCurrentCamberByAd() {
  MW_AD_REWARD(UnlockCurrentCamber);
  monetisation::ShowRewardedAd(world());
}

void CustomizeSuspension::UnlockCurrentSuspensionByAd() {
  MW_AD_REWARD(UnlockCurrentSuspension);
  monetisation::ShowRewardedAd(world());
}

PlayerDataSerializeable* AxleShop::record() const { return vehicleMenu ? vehicleMenu->playerData : nullptr; }

void AxleShop::on_enable() {
  mw::Slider* front = *slots_.front;
  mw::Slider* rear = *slots_.rear;
  // Setting a slider runs its change handler when the value changes.
  if (auto* v = garage::active_vehicle(world())) {
    if (front) front->set_value(setting_.read(*v, true) * setting_.scale);
    if (rear) rear->set_value(setting_.read(*v, false) * setting_.scale);
  }
  // The slider keeps its range, so a value outside it becomes the nearest end.
  if (front) *slots_.frontValue = front->value() / setting_.scale;
  if (rear) *slots_.rearValue = rear->value() / setting_.scale;
  garage::set_text(buyCoinText, std::to_string(*slots_.fee));
}

// Stores the value before refreshing, because RefreshContent compares the stored values and not
// the sliders. With no active vehicle the choice is still kept.
void AxleShop::SliderChanged(mw::Slider* slider, bool front) {
  if (!slider) return;
  const float value = slider->value() / setting_.scale;
  (front ? *slots_.frontValue : *slots_.rearValue) = value;
  if (auto* v = garage::active_vehicle(world())) setting_.apply(*v, front, value);
  RefreshContent();
}

void AxleShop::RefreshContent() {
  const PlayerCar* car = garage::customized_car(record(), setting_.name);
  if (!car) return;
  // Exact comparisons: the slider gives back exactly what was saved or designed.
  const float f = *slots_.frontValue, r = *slots_.rearValue;
  // Both axles have to match the same pair. With -2 front and -1 rear saved and 0 and 0 designed,
  // -2 and 0 match neither, so the offer appears.
  const bool saved = r == car->*setting_.currentRear && f == car->*setting_.currentFront;
  const bool designed = r == car->*setting_.defaultRear && f == car->*setting_.defaultFront;
  if (saved || designed) {
    garage::show(freeUnlock, false);
    garage::show(unlockWithCoins, false);
  } else {
    // A new setting is offered for cash and, beside it, for a watched advert.
    garage::show(unlockWithCoins, true);
    garage::show(freeUnlock, true);
  }
}

// Changes the car in memory only; the callers save it afterwards.
void AxleShop::store_values(PlayerCar& car) {
  car.*setting_.currentFront = *slots_.frontValue;
  car.*setting_.currentRear = *slots_.rearValue;
}

void AxleShop::OnClick_UnlockWithCash() {
  PlayerDataSerializeable* r = record();
  PlayerCar* car = garage::customized_car(r, setting_.name);
  // The car and the money are checked before anything changes, so a refusal leaves the record as
  // it was. One fee covers both axles.
  if (!car || !garage::can_pay(world(), *r, *slots_.fee, menuManager)) return;
  r->PlayerCash -= *slots_.fee;
  store_values(*car);
  // Saved after both the cash and the values have changed, so one save holds the whole purchase;
  // the refresh that follows then finds the setting saved and hides the offers.
  garage::save_and_refresh(world(), menuManager);
  RefreshContent();
}

void AxleShop::SaveByReward(const char* handler) {
  // Removed before the car is looked up, so an early return does not leave the handler behind.
  monetisation::RemoveRewardHandler(*this, handler);
  PlayerCar* car = garage::customized_car(record(), setting_.name);
  if (!car) return;
  store_values(*car);
  garage::save_and_refresh(world(), menuManager);
  RefreshContent();
}

// Costs nothing and works in a fixed order: record, vehicle, sliders.
void AxleShop::OnClick_Reset() {
  PlayerCar* car = garage::customized_car(record(), setting_.name);
  if (!car) return;
  car->*setting_.currentFront = car->*setting_.defaultFront;
  car->*setting_.currentRear = car->*setting_.defaultRear;
  menus::SaveRecord(world());
  if (auto* v = garage::active_vehicle(world())) {
    // The vehicle is set directly, so it changes even when no slider is assigned.
    setting_.apply(*v, true, car->*setting_.currentFront);
    setting_.apply(*v, false, car->*setting_.currentRear);
  }
  // The sliders move last, when the record already holds the defaults, so a change handler that
  // compares with the record sees the new values.
  if (auto* s = *slots_.front) s->set_value(car->*setting_.currentFront * setting_.scale);
  if (auto* s = *slots_.rear) s->set_value(car->*setting_.currentRear * setting_.scale);
}
