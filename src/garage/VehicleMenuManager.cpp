/*
 * Creates a hidden display vehicle for each catalogue entry that spawns, then shows one at a time
 * by index. Browsing moves currentCar only; the record's CurrentSelectedVehicle changes when the
 * player selects, so the two differ while browsing. Each change of vehicle goes through
 * SpawnVehicle for the stage and RefreshContent for the stats, price and buttons. Purchases and
 * advert rewards change the record, save it and refresh the screen.
 */
#include "garage/VehicleMenuManager.h"

#include <string>

#include "garage/garage_common.h"
#include "look/LoadVehicleCustomization.h"
#include "menus/MainMenuManager.h"
#include "menus/MenuServices.h"
#include "monetisation/Monetisation.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/physics/physics.h"
#include "platform/ui/widgets.h"
#include "platform/vehicle/vehicle.h"
#include "state/PlayerDataController.h"
#include "state/world_instance.h"

void VehicleMenuManager::on_create() {
  game::claim(world(), *this);
  // The record and maxCars must be set before CreateVehicles, which reads both. Without a
  // catalogue maxCars is 0 and the browse buttons do nothing.
  playerData = menus::record(world(), "garage");
  auto& reg = mw::VehicleRegistry::of(world());
  maxCars = reg.catalogue ? static_cast<std::int32_t>(reg.catalogue->vehicles.size()) : 0;
  CreateVehicles();
}

void VehicleMenuManager::on_destroy() {
  game::release(world(), *this);
}

void VehicleMenuManager::OnGarageScreenShown() {
  if (!playerData) return;
  // Returns to the saved choice, so a vehicle that was browsed but not selected is dropped when
  // the screen opens again.
  currentCar = playerData->CurrentSelectedVehicle;
  SpawnVehicle();
  RefreshContent();
}

void VehicleMenuManager::CreateVehicles() {
  // Every display vehicle carries the customization loader, which dresses it as the record
  // says whenever it is shown.
  LoadVehicleCustomization::InstallOnEveryVehicle(*this);
  // Without a spawnPosition the vehicles stand where this component's own object is.
  const mw::Vec3 at = spawnPosition ? spawnPosition->position() : game_object().position();
  const mw::Quat rot = spawnPosition ? spawnPosition->rotation() : game_object().rotation();
  for (std::int32_t i = 0; i < maxCars; ++i) {
    auto* v = mw::spawn_vehicle(world(), i, at, rot, false, false, false);
    if (!v) continue;
    // On show, not driven: the stage holds it where it was made.
    if (auto* rb = v->rigidbody()) rb->set_kinematic(true);
    // Created hidden, since all of them share one spot; SpawnVehicle below brings out a single
    // one.
    v->game_object().set_active(false);
    _spawnedVehicles.push_back(v);
  }
  // The stage shows the chosen vehicle from the start, so a shop opened straight from the
  // main menu previews on the vehicle it customizes.
  if (playerData) currentCar = playerData->CurrentSelectedVehicle;
  SpawnVehicle();
}

// Creates nothing despite its name: it hides every display vehicle and activates the one at
// currentCar. Hiding comes first even when that vehicle is already showing, so it is activated
// afresh and its loader runs again. An index outside the list leaves the stage empty and the
// active player vehicle as it was.
void VehicleMenuManager::SpawnVehicle() {
  for (auto* v : _spawnedVehicles) v->game_object().set_active(false);
  if (currentCar < 0 || static_cast<std::size_t>(currentCar) >= _spawnedVehicles.size()) {
    mw::log::warn("garage", "vehicle " + std::to_string(currentCar) + " has no display vehicle");
    return;
  }
  auto* shown = _spawnedVehicles[static_cast<std::size_t>(currentCar)];
  shown->game_object().set_active(true);
  mw::VehicleRegistry::of(world()).set_active_player_vehicle(shown);
}

// Shows the browsed vehicle, not the selected one. A locked vehicle swaps the select button for
// the buy button and the lock; the customize buttons stay visible but can't be pressed. If
// currentCar has no entry in the record, the controls keep what they showed before.
void VehicleMenuManager::RefreshContent() {
  const PlayerCar* car = garage::car_at(playerData, currentCar, "garage");
  if (!car) return;
  const bool locked = car->isLocked;
  garage::show(buyButton, locked);
  for (auto* b : customizeButtons)
    if (b) b->interactable = !locked;
  garage::show(selectButton, !locked);
  garage::show(carLock, locked);
  garage::set_text(vehicleSpeedText, std::to_string(car->speed));
  garage::set_text(vehicleHpText, std::to_string(car->hp));
  garage::set_text(vehicleWeightText, std::to_string(car->weightInKg));
  garage::set_text(vehicleEngineTorqueText, std::to_string(car->engineTorqueInNm));
  garage::set_text(vehicleDriveTypeText, to_string(car->driveType));
  garage::set_text(buyPrice, std::to_string(car->UnlockPrice));
}

void VehicleMenuManager::OnClick_LoadPreviousCar() {
  if (maxCars <= 0) return;
  // Wraps round at the start: with 5 vehicles, going back from 0 gives 4.
  currentCar = currentCar - 1 < 0 ? maxCars - 1 : currentCar - 1;
  SpawnVehicle();
  RefreshContent();
}

void VehicleMenuManager::OnClick_LoadNextCar() {
  if (maxCars <= 0) return;
  // Wraps round at the end: with 5 vehicles, going on from 4 gives 0.
  currentCar = currentCar + 1 >= maxCars ? 0 : currentCar + 1;
  SpawnVehicle();
  RefreshContent();
}

// Makes the browsed vehicle the chosen one and leaves for the main menu. Locked vehicles are held
// back by RefreshContent, which hides selectButton for them.
void VehicleMenuManager::OnClick_SelectVehicle() {
  if (!playerData) return;
  playerData->CurrentSelectedVehicle = currentCar;
  menus::SaveRecord(world());
  // Shown again, so its loader dresses it in its own saved customization (a browsed vehicle
  // wears the selected one's), which the shops then preview on.
  SpawnVehicle();
  if (auto* m = garage::menu(world(), menuManager)) m->ShowMenu(MenuNames::MAIN_MENU);
}

void VehicleMenuManager::OnClick_Unlock() {
  PlayerCar* car = garage::car_at(playerData, currentCar, "garage");
  if (!car) return;
  if (garage::can_pay(world(), *playerData, car->UnlockPrice, menuManager)) {
    // The lock and the cash change together before the save, so the stored record holds both or
    // neither. With 5000 in cash and a price of 3000, 2000 remains.
    car->isLocked = false;
    playerData->PlayerCash -= car->UnlockPrice;
    garage::save_and_refresh(world(), menuManger);
    RefreshContent();
  }
  post_with_selected_car("Unlock");
}

void VehicleMenuManager::Upgrade() { post_with_selected_car("Upgrade"); }

void VehicleMenuManager::post_with_selected_car(const char* event) {
  const PlayerCar* selected = garage::customized_car(playerData, event);
  // The id comes from the record's selected vehicle, not from currentCar; it is an empty string
  // when the record has no such vehicle.
  monetisation::AddEvent(world(), event, {{"CarId", selected ? std::to_string(selected->ID) : std::string()}});
}

void VehicleMenuManager::ShowRewardedAdd() {
  // The reward is registered before the advert is requested, so it is in place when the advert
  // finishes.
  MW_AD_REWARD(UnLockAllCharacters);
  monetisation::ShowRewardedAd(world());
  monetisation::AddEvent(world(), "ShowRewardedAdd", {{"Positon", "Garage"}});
}

void VehicleMenuManager::UnLockAllCharacters() {
  // Removed first, even when there is no record, so that a later advert's reward doesn't unlock
  // everything again.
  monetisation::RemoveRewardHandler(*this, "UnLockAllCharacters");
  if (!playerData) return;
  for (auto& car : playerData->CarsList) car.isLocked = false;
  // Saved at once: a quit right after the advert must not lose what it paid for.
  menus::SaveRecord(world());
  RefreshContent();
}

void GarageScreen::on_enable() {
  // The display vehicles are made by the garage's on_create, so this only brings the stage back to
  // the selected vehicle and fills in the controls.
  if (garage) garage->OnGarageScreenShown();
}
