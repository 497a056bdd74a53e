/*
 * Registers the garage and customization components under string names, with the members that can
 * be set as fields and the methods that can be called as ops. register_garage_components is the
 * single entry point and calls a helper for each group. Templates hold what similar shops share,
 * and each shop then adds the members whose names are its own. The strings are separate from the
 * C++ names, so renaming a member doesn't rename its key.
 */
#include "garage/GarageHeader.h"
#include "garage/garage_components.h"

#include "garage/CarUnlockPopupMenu.h"
#include "garage/CustomizeAxle.h"
#include "garage/CustomizeCategoryButtons.h"
#include "garage/CustomizeColor.h"
#include "garage/CustomizeUpgrade.h"
#include "garage/CustomizeWheel.h"
#include "garage/GarageDisplayVehicle.h"
#include "garage/OrbitCameraGarage.h"
#include "garage/VehicleCustomizationMenu.h"
#include "garage/VehicleMenuManager.h"
#include "garage/VehicleMenuManagerOffRoad.h"
#include "menus/MainMenuManager.h"
#include "platform/scene/registry.h"
#include "platform/ui/widgets.h"

namespace {

// State the garages work out for themselves, such as currentCar, maxCars and playerData, is
// deliberately absent from the fields: on_create or on_enable fills it in.
void register_garages(mw::ComponentRegistry& r) {
  using G = VehicleMenuManager;
  // menuManager and menuManger are two separate members with separate keys. The first is used to
  // return to the main menu and for the out-of-cash pop-up, the second to refresh the cash display
  // after a purchase, so merging the keys would leave one of them unset.
  r.add<G>("VehicleMenuManager")
      .field("menuManager", &G::menuManager)
      .field("spawnPosition", &G::spawnPosition)
      .field("menuManger", &G::menuManger)
      .field("carLock", &G::carLock)
      .field("target", &G::target)
      .field("vehicleSpeedText", &G::vehicleSpeedText)
      .field("vehicleHpText", &G::vehicleHpText)
      .field("vehicleWeightText", &G::vehicleWeightText)
      .field("vehicleEngineTorqueText", &G::vehicleEngineTorqueText)
      .field("vehicleDriveTypeText", &G::vehicleDriveTypeText)
      .field("selectButton", &G::selectButton)
      .field("buyButton", &G::buyButton)
      .field("customizeButtons", &G::customizeButtons)
      .field("buyPrice", &G::buyPrice)
      .op("OnClick_LoadPreviousCar", &G::OnClick_LoadPreviousCar)
      .op("OnClick_LoadNextCar", &G::OnClick_LoadNextCar)
      .op("OnClick_SelectVehicle", &G::OnClick_SelectVehicle)
      .op("OnClick_Unlock", &G::OnClick_Unlock)
      .op("Upgrade", &G::Upgrade)
      .op("ShowRewardedAdd", &G::ShowRewardedAdd)
      .op("UnLockAllCharacters", &G::UnLockAllCharacters);
  // This reference is what links the screen to the garage on the stage; left unset, showing the
  // screen neither resets the vehicle nor fills in its data.
  r.add<GarageScreen>("GarageScreen").field("garage", &GarageScreen::garage);
  // Only the choice of vehicle is exposed; the two label pointers are private and are found or
  // built by the component itself.
  r.add<GarageHeader>("GarageHeader").field("customizing", &GarageHeader::customizing);
  r.add<CarUnlockPopupMenu>("CarUnlockPopupMenu").field("requiredCoins", &CarUnlockPopupMenu::requiredCoins);

  using O = VehicleMenuManagerOffRoad;
  // UnlockByReward is not an op here: it is reached through the reward that ShowRewardedAdd
  // registers. maxCars is not a field either, as on_enable takes it from the size of GarageCars.
  r.add<O>("VehicleMenuManagerOffRoad")
      .field("menuManger", &O::menuManger)
      .field("carLock", &O::carLock)
      .field("BuyPrice", &O::BuyPrice)
      .field("GarageCars", &O::GarageCars)
      .field("BuyButton", &O::BuyButton)
      .op("loadPreviousCar", &O::loadPreviousCar)
      .op("loadNextCar", &O::loadNextCar)
      .op("Unlock", &O::Unlock)
      .op("ShowRewardedAdd", &O::ShowRewardedAdd);
  r.add<GarageDisplayVehicle>("GarageDisplayVehicle").field("vehicle", &GarageDisplayVehicle::vehicle);
}

void register_customization(mw::ComponentRegistry& r) {
  using V = VehicleCustomizationMenu;
  // OpenCustomizeStore takes a category and is called from code through CustomizeStoreOpener, so
  // it is not among the ops. playerData is left out because on_create looks it up.
  r.add<V>("VehicleCustomizationMenu")
      .field("menuManager", &V::menuManager)
      .field("customizeButtons", &V::customizeButtons)
      .field("customizeType", &V::customizeType)
      .op("ShowRewardedAdd", &V::ShowRewardedAdd);
  using C = CustomizeCategoryButtons;
  // Each of the nine categories has a store, a button and sprites as fields, plus one click op. A
  // new category needs all four here and an entry in the CustomizeCategoryType table in
  // register_garage_components. The op names don't always match the field prefixes: the brakes
  // fields go with OnClick_Brake, and the wheelSmokeColor fields with OnClick_SmokeColor.
  r.add<C>("CustomizeCategoryButtons")
      .field("wheelsStore", &C::wheelsStore).field("wheelsButton", &C::wheelsButton).field("wheelsSprites", &C::wheelsSprites)
      .field("suspensionStore", &C::suspensionStore).field("suspensionButton", &C::suspensionButton)
      .field("suspensionSprites", &C::suspensionSprites)
      .field("camberStore", &C::camberStore).field("camberButton", &C::camberButton).field("camberSprites", &C::camberSprites)
      .field("speedStore", &C::speedStore).field("speedButton", &C::speedButton).field("speedSprites", &C::speedSprites)
      .field("paintStore", &C::paintStore).field("paintButton", &C::paintButton).field("paintSprites", &C::paintSprites)
      .field("brakesStore", &C::brakesStore).field("brakesButton", &C::brakesButton).field("brakesSprites", &C::brakesSprites)
      .field("engineTorqueStore", &C::engineTorqueStore).field("engineTorqueButton", &C::engineTorqueButton)
      .field("engineTorqueSprites", &C::engineTorqueSprites)
      .field("headlightColorStore", &C::headlightColorStore).field("headlightColorButton", &C::headlightColorButton)
      .field("headlightColorSprites", &C::headlightColorSprites)
      .field("wheelSmokeColorStore", &C::wheelSmokeColorStore).field("wheelSmokeColorButton", &C::wheelSmokeColorButton)
      .field("wheelSmokeColorSprites", &C::wheelSmokeColorSprites)
      .op("OnClick_Wheels", &C::OnClick_Wheels)
      .op("OnClick_Suspension", &C::OnClick_Suspension)
      .op("OnClick_Camber", &C::OnClick_Camber)
      .op("OnClick_Speed", &C::OnClick_Speed)
      .op("OnClick_Paint", &C::OnClick_Paint)
      .op("OnClick_Brake", &C::OnClick_Brake)
      .op("OnClick_EngineTorque", &C::OnClick_EngineTorque)
      .op("OnClick_HeadlightColor", &C::OnClick_HeadlightColor)
      .op("OnClick_SmokeColor", &C::OnClick_SmokeColor);
}

// The fields every shop starts with.
template <typename T>
mw::ClassBuilder<T>& shop_fields(mw::ClassBuilder<T>& b) {
  // The field types are spelled out because &T::member has the type of the class that declares the
  // member, which may be a base of T. The word template is needed since b's type depends on T.
  // Returning the builder lets the callers go on chaining.
  return b.template field<VehicleCustomizationMenu*>("vehicleMenu", &T::vehicleMenu)
      .template field<MainMenuManager*>("menuManager", &T::menuManager);
}

// Registers an upgrade shop whole. The shops differ only in the text showing the current value, so
// its key and member pointer come in as label and stat; for CustomizeSpeed both are
// currentSpeedText. The other members must have the same names in every T used here, or the
// template won't compile.
template <typename T>
void upgrade_shop(mw::ComponentRegistry& r, const char* name, const char* label, mw::Text* T::*stat) {
  // Kept in a named variable because shop_fields takes the builder by non-const reference, which a
  // temporary can't bind to.
  auto b = r.add<T>(name);
  shop_fields(b)
      .field(label, stat)
      .template field<mw::Text*>("increaseAfterUpgrade", &T::increaseAfterUpgrade)
      .template field<mw::Text*>("levelText", &T::levelText)
      .template field<mw::Text*>("nextUpgradePrice", &T::nextUpgradePrice)
      .template field<mw::GameObject*>("upgradeButton", &T::upgradeButton)
      .template field<mw::GameObject*>("maxUpgradedButton", &T::maxUpgradedButton)
      .op("OnClick_Upgrade", static_cast<void (T::*)()>(&T::OnClick_Upgrade));
}

// Adds what the camber and suspension shops have in common. The casts pick the overload without
// arguments and turn a method inherited from a base into a pointer to a member of T.
template <typename T>
mw::ClassBuilder<T>& axle_common(mw::ClassBuilder<T>& b) {
  return b.template field<mw::GameObject*>("freeUnlock", &T::freeUnlock)
      .template field<mw::GameObject*>("unlockWithCoins", &T::unlockWithCoins)
      .template field<mw::Text*>("buyCoinText", &T::buyCoinText)
      .op("OnClick_UnlockWithCash", static_cast<void (T::*)()>(&T::OnClick_UnlockWithCash))
      .op("OnClick_Reset", static_cast<void (T::*)()>(&T::OnClick_Reset));
}

// Each shop is built up in layers: the fields of every shop, then those of the axle shops, then
// its own. The fee, the front and rear controls and the advert unlock are named differently in the
// two shops, so they can't move into axle_common.
void register_axle_shops(mw::ComponentRegistry& r) {
  using Ca = CustomizeCamber;
  auto camber = r.add<Ca>("CustomizeCamber");
  axle_common(shop_fields(camber))
      .field("camberCustomizeFee", &Ca::camberCustomizeFee)
      .field("frontCamber", &Ca::frontCamber)
      .field("rearCamber", &Ca::rearCamber)
      .op("SetFrontCambersBySlider", &Ca::SetFrontCambersBySlider)
      .op("SetRearCambersBySlider", &Ca::SetRearCambersBySlider)
      .op("UnlockCurrentCamberByAd", &Ca::UnlockCurrentCamberByAd);
  using Su = CustomizeSuspension;
  auto suspension = r.add<Su>("CustomizeSuspension");
  axle_common(shop_fields(suspension))
      .field("suspensionCustomizeFee", &Su::suspensionCustomizeFee)
      .field("frontSuspension", &Su::frontSuspension)
      .field("rearSuspension", &Su::rearSuspension)
      .op("SetFrontSuspensionBySlider", &Su::SetFrontSuspensionBySlider)
      .op("SetRearSuspensionBySlider", &Su::SetRearSuspensionBySlider)
      .op("UnlockCurrentSuspensionByAd", &Su::UnlockCurrentSuspensionByAd);
}

// Adds the picker, the buying controls and the two ops that the paint, headlight and smoke shops
// share. As in axle_common, T must provide each member under exactly these names.
template <typename T>
mw::ClassBuilder<T>& colour_common(mw::ClassBuilder<T>& b) {
  return b.template field<mw::ColorPicker*>("colorPicker", &T::colorPicker)
      .template field<mw::GameObject*>("selectedButton", &T::selectedButton)
      .template field<mw::Button*>("buyButton", &T::buyButton)
      .template field<mw::Text*>("buyPrice", &T::buyPrice)
      .template field<mw::Button*>("buyWithAdButton", &T::buyWithAdButton)
      .op("OnChangeColor", static_cast<void (T::*)()>(&T::OnChangeColor))
      .op("OnClick_UnlockWithCash", static_cast<void (T::*)()>(&T::OnClick_UnlockWithCash));
}

// Only the fee and the advert unlock are left to register per shop, because their names differ:
// bodyColorCustomizationFee and UnlockCurrentPaintByAd for paint, for example.
void register_colour_shops(mw::ComponentRegistry& r) {
  auto paint = r.add<CustomizePaint>("CustomizePaint");
  colour_common(shop_fields(paint))
      .field("bodyColorCustomizationFee", &CustomizePaint::bodyColorCustomizationFee)
      .op("UnlockCurrentPaintByAd", &CustomizePaint::UnlockCurrentPaintByAd);
  auto lights = r.add<CustomizeHeadlightColor>("CustomizeHeadlightColor");
  colour_common(shop_fields(lights))
      .field("headlightCustomizationFee", &CustomizeHeadlightColor::headlightCustomizationFee)
      .op("UnlockCurrentHeadlightByAd", &CustomizeHeadlightColor::UnlockCurrentHeadlightByAd);
  auto smoke = r.add<CustomizeSmokeColor>("CustomizeSmokeColor");
  colour_common(shop_fields(smoke))
      .field("smokeCustomizationFee", &CustomizeSmokeColor::smokeCustomizationFee)
      .op("UnlockCurrentSmokeByAd", &CustomizeSmokeColor::UnlockCurrentSmokeByAd);
}

void register_wheel_shop_and_camera(mw::ComponentRegistry& r) {
  using W = CustomizeWheel;
  // Lists vehicleMenu and menuManager itself instead of going through shop_fields, so a field
  // added there for every shop has to be added here as well.
  r.add<W>("CustomizeWheel")
      .field("vehicleMenu", &W::vehicleMenu)
      .field("menuManager", &W::menuManager)
      .field("selectButton", &W::selectButton)
      .field("selectedButton", &W::selectedButton)
      .field("buyButton", &W::buyButton)
      .field("buyWithAdButton", &W::buyWithAdButton)
      .field("lockImage", &W::lockImage)
      .field("buyPrice", &W::buyPrice)
      .op("OnClick_NextWheel", &W::OnClick_NextWheel)
      .op("OnClick_PreviousWheel", &W::OnClick_PreviousWheel)
      .op("OnClick_UnlockWheelByCash", &W::OnClick_UnlockWheelByCash)
      .op("OnClick_Select", &W::OnClick_Select)
      .op("UnlockCurrentWheelByAd", &W::UnlockCurrentWheelByAd);
  using Oc = OrbitCameraGarage;
  // The yaw, pitch, velocities and autoRotateValue are left out: start() takes the angles from the
  // object's rotation and sets autoRotateValue, and the velocities begin at 0. To change the
  // opening view, turn the object itself.
  r.add<Oc>("OrbitCameraGarage")
      .field("target", &Oc::target)
      .field("autoRotateOn", &Oc::autoRotateOn)
      .field("autoRotateReverse", &Oc::autoRotateReverse)
      .field("autoRotateSpeed", &Oc::autoRotateSpeed)
      .field("distance", &Oc::distance)
      .field("distanceMin", &Oc::distanceMin)
      .field("distanceMax", &Oc::distanceMax)
      .field("xSpeed", &Oc::xSpeed)
      .field("ySpeed", &Oc::ySpeed)
      .field("yMinLimit", &Oc::yMinLimit)
      .field("yMaxLimit", &Oc::yMaxLimit)
      .field("smoothTime", &Oc::smoothTime)
      .field("collision", &Oc::collision);
  // Registered ahead of GarageDragSurface, whose currentScene field has this type.
  r.add_enum<CurrentScene>({{"GarageScene", CurrentScene::GarageScene}, {"GameplayScene", CurrentScene::GameplayScene}});
  // currentScene defaults to GameplayScene, so a surface in the menu scene must be set to
  // GarageScene or its drags go to the driving camera instead of the orbit camera.
  r.add<GarageDragSurface>("GarageDragSurface").field("currentScene", &GarageDragSurface::currentScene);
}

}  // namespace

void register_garage_components(mw::ComponentRegistry& r) {
  // The names stand for the enum's values wherever a field has this type, such as customizeType.
  // The table comes before register_customization, which registers that field.
  r.add_enum<CustomizeCategoryType>({{"Wheels", CustomizeCategoryType::Wheels},
                                     {"Suspension", CustomizeCategoryType::Suspension},
                                     {"Camber", CustomizeCategoryType::Camber},
                                     {"Speed", CustomizeCategoryType::Speed},
                                     {"Paint", CustomizeCategoryType::Paint},
                                     {"Brakes", CustomizeCategoryType::Brakes},
                                     {"EngineTorque", CustomizeCategoryType::EngineTorque},
                                     {"HeadlightColor", CustomizeCategoryType::HeadlightColor},
                                     {"WheelSmokeColor", CustomizeCategoryType::WheelSmokeColor}});
  register_garages(r);
  register_customization(r);
  // The class is given explicitly so that the member pointer is converted to T's own type even if
  // the text is declared in a base class.
  upgrade_shop<CustomizeSpeed>(r, "CustomizeSpeed", "currentSpeedText", &CustomizeSpeed::currentSpeedText);
  upgrade_shop<CustomizeEngine>(r, "CustomizeEngine", "currentEngineTorque", &CustomizeEngine::currentEngineTorque);
  upgrade_shop<CustomizeBrake>(r, "CustomizeBrake", "currentBrakeText", &CustomizeBrake::currentBrakeText);
  register_axle_shops(r);
  register_colour_shops(r);
  register_wheel_shop_and_camera(r);
}
