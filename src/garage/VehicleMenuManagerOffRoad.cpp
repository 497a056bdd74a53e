/*
 * Browses a fixed list of display objects and writes each step straight into the record's
 * CurrentSelectedVehicle, so the vehicle in view is always the selected one. Browsing alone
 * doesn't save; the record is saved when a vehicle is unlocked. Cash and advert unlocks both end
 * in unlock(), which saves, refreshes and posts the event.
 */
#include "garage/VehicleMenuManagerOffRoad.h"

#include <string>

#include "garage/garage_common.h"
#include "menus/MainMenuManager.h"
#include "menus/MenuServices.h"
#include "monetisation/Monetisation.h"
#include "platform/core/game_object.h"

PlayerCar* VehicleMenuManagerOffRoad::selected() const {
  return garage::customized_car(playerData, "off-road garage");
}

void VehicleMenuManagerOffRoad::show_car(std::int32_t number, bool on) {
  // Numbers outside the list are ignored; number 3 is entry 2 of GarageCars.
  if (number >= minCars && number <= static_cast<std::int32_t>(GarageCars.size()))
    garage::show(GarageCars[static_cast<std::size_t>(number - 1)], on);
}

void VehicleMenuManagerOffRoad::on_enable() {
  playerData = menus::record(world(), "off-road garage");
  // Replaces the default of 5 with the number of vehicles actually placed; an empty list ends the
  // set-up here.
  maxCars = static_cast<std::int32_t>(GarageCars.size());
  if (!playerData || maxCars < minCars) return;
  PlayerCar* car = selected();
  // Browsing can leave a locked vehicle selected, or the index may lie outside the record's list,
  // so the choice is checked on every activation.
  if (!car || car->isLocked) {
    // Back to the first unlocked vehicle (the record's LastUnlockedVehicle is never kept).
    std::int32_t first = 0;
    // Bounded by both lists, so the index found has a record entry and a display object. If the
    // first two are locked and the third is not, first is 2 and currentCar becomes 3. If all are
    // locked it stays 0.
    for (std::size_t i = 0; i < playerData->CarsList.size() && i < GarageCars.size(); ++i)
      if (!playerData->CarsList[i].isLocked) {
        first = static_cast<std::int32_t>(i);
        break;
      }
    playerData->CurrentSelectedVehicle = first;
  }
  currentCar = playerData->CurrentSelectedVehicle + 1;
  show_car(currentCar, true);
  refreshContent();
}

void VehicleMenuManagerOffRoad::on_disable() {
  // Browsing keeps the record in step with the display, so the selected index is the one to hide.
  if (playerData) show_car(playerData->CurrentSelectedVehicle + 1, false);
}

void VehicleMenuManagerOffRoad::refreshContent() {
  const PlayerCar* car = selected();
  if (!car) return;
  garage::show(BuyButton, car->isLocked);
  garage::show(carLock, car->isLocked);
  garage::set_text(BuyPrice, std::to_string(car->UnlockPrice));
}

void VehicleMenuManagerOffRoad::browse(std::int32_t step, float lockout) {
  if (!isMoveAble || !playerData || maxCars < minCars) return;
  isMoveAble = false;
  // Further presses are ignored until makeMoveAble runs after the lockout.
  invoke(&VehicleMenuManagerOffRoad::makeMoveAble, lockout, "makeMoveAble");
  previousCar = currentCar;
  currentCar += step;
  // Wraps round both ends: with 5 vehicles, 0 becomes 5 and 6 becomes 1.
  if (currentCar < minCars) currentCar = maxCars;
  if (currentCar > maxCars) currentCar = minCars;
  playerData->CurrentSelectedVehicle = currentCar - 1;
  // Hide before show: with a single vehicle both numbers are the same, and the other order would
  // leave it hidden.
  show_car(previousCar, false);
  show_car(currentCar, true);
  refreshContent();
}

void VehicleMenuManagerOffRoad::loadPreviousCar() { browse(-1, 0.2f); }
void VehicleMenuManagerOffRoad::loadNextCar() { browse(+1, 0.25f); }

// Takes no payment itself; a cash purchase must deduct the price first so that this save includes
// it.
void VehicleMenuManagerOffRoad::unlock(PlayerCar& car) {
  car.isLocked = false;
  garage::save_and_refresh(world(), menuManger);
  refreshContent();
  monetisation::AddEvent(world(), "Unlock", {{"CarId", std::to_string(car.ID)}});
}

void VehicleMenuManagerOffRoad::Unlock() {
  PlayerCar* car = selected();
  if (!car || !car->isLocked) return;
  // playerData can be dereferenced here because selected() returns null when there is no record.
  if (!garage::can_pay(world(), *playerData, car->UnlockPrice, menuManger)) return;
  playerData->PlayerCash -= car->UnlockPrice;
  unlock(*car);
}

void VehicleMenuManagerOffRoad::ShowRewardedAdd() {
  MW_AD_REWARD(UnlockByReward);
  monetisation::ShowRewardedAd(world());
  monetisation::AddEvent(world(), "ShowRewardedAdd", {{"Positon", "Garage"}});
}

void VehicleMenuManagerOffRoad::UnlockByReward() {
  monetisation::RemoveRewardHandler(*this, "UnlockByReward");
  if (PlayerCar* car = selected()) unlock(*car);
}
