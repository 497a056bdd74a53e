/*
 * Looks up the player record on creation and passes requests for a store on to customizeButtons,
 * which does the switching. Without that reference, showing the screen and opening a store do
 * nothing.
 */
#include "garage/VehicleCustomizationMenu.h"

#include "garage/CustomizeCategoryButtons.h"
#include "menus/MenuServices.h"
#include "monetisation/Monetisation.h"
#include "state/world_instance.h"

void VehicleCustomizationMenu::on_create() {
  game::claim(world(), *this);
  playerData = menus::record(world(), "customization");
}

void VehicleCustomizationMenu::on_destroy() {
  game::release(world(), *this);
}

void VehicleCustomizationMenu::on_enable() {
  // Runs on each activation, not just the first.
  if (customizeButtons) customizeButtons->SelectCustomizationType();
}

void VehicleCustomizationMenu::OpenCustomizeStore(CustomizeCategoryType type) {
  if (customizeButtons) customizeButtons->Open(type);
}

void VehicleCustomizationMenu::ShowRewardedAdd() {
  monetisation::ShowRewardedAd(world());
  monetisation::AddEvent(world(), "ShowRewardedAdd", {{"Positon", "Garage"}});
}
