/*
 * Fetches the player record on creation and holds it in playerData, where a shop such as the wheel
 * shop reads it, and passes store requests on to customizeButtons, doing nothing when that is
 * unset.
 */
#include "garage/VehicleCustomizationMenu.h"

#include "garage/CustomizeCategoryButtons.h"
#include "menus/MenuServices.h"

void VehicleCustomizationMenu::on_create() {
  instance = this;
  playerData = menus::record("customization");
}

void VehicleCustomizationMenu::on_destroy() {
  if (instance == this) instance = nullptr;
}

void VehicleCustomizationMenu::on_enable() {
  if (customizeButtons) customizeButtons->SelectCustomizationType();
}

void VehicleCustomizationMenu::OpenCustomizeStore(CustomizeCategoryType type) {
  if (customizeButtons) customizeButtons->Open(type);
}

void VehicleCustomizationMenu::ShowRewardedAdd() {
  menus::ShowRewardedAd();
  menus::AddEvent("ShowRewardedAdd", {{"Positon", "Garage"}});
}
