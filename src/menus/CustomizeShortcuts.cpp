// The main menu's three shortcuts into one customization category: each shows the
// customization screen (whose activation closes every store), then opens its store.
#include "menus/CustomizeStoreOpener.h"

#include "menus/MainMenuManager.h"
#include "menus/MenuServices.h"
#include "monetisation/Monetisation.h"

namespace {
void open_category(MainMenuManager& m, CustomizeCategoryType type, const char* event) {
  m.ShowMenu(MenuNames::CUSTOMIZE_MENU);
  if (m.vehicleCustomization) m.vehicleCustomization->OpenCustomizeStore(type);
  monetisation::AddEvent(m.world(), event);
}
}  // namespace

void MainMenuManager::OnClick_CustomizeWheels() {
  open_category(*this, CustomizeCategoryType::Wheels, "GarageCustomizeWheels");
}
void MainMenuManager::OnClick_CustomizePaint() { open_category(*this, CustomizeCategoryType::Paint, "GarageCustomizePaint"); }
void MainMenuManager::OnClick_CustomizeEngineTorque() {
  open_category(*this, CustomizeCategoryType::EngineTorque, "GarageCustomizeEngine");
}
