/*
 * Lets the player page through the vehicle's wheel sets, unlock them and choose one. Two indices
 * are kept apart: currentlySelectedWeel is the browsed set and lives in this component, while the
 * record's currentlySelectedWheel is the chosen one and changes on select. Paging moves the
 * browsed index, fits that model on the garage vehicle and redraws the buttons. Unlocking a set
 * does not choose it; that takes a separate press.
 */
#include "garage/CustomizeWheel.h"

#include <string>

#include "garage/VehicleCustomizationMenu.h"
#include "garage/garage_common.h"
#include "menus/MainMenuManager.h"
#include "menus/MenuServices.h"
#include "monetisation/Monetisation.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/ui/widgets.h"
#include "platform/vehicle/vehicle.h"

PlayerCar* CustomizeWheel::car() const {
  return garage::customized_car(vehicleMenu ? vehicleMenu->playerData : nullptr, "wheel shop");
}

// The result points into the record's own list, so clearing isLocked through it edits the record
// directly. Callers must expect null.
Wheels* CustomizeWheel::browsed(PlayerCar& c) const {
  if (currentlySelectedWeel < 0 || static_cast<std::size_t>(currentlySelectedWeel) >= c.wheels.size()) {
    mw::log::warn("garage", "wheel shop: wheel set " + std::to_string(currentlySelectedWeel) + " is outside the " +
                                std::to_string(c.wheels.size()) + " sets of the vehicle");
    return nullptr;
  }
  return &c.wheels[static_cast<std::size_t>(currentlySelectedWeel)];
}

void CustomizeWheel::count_wheels() {
  const PlayerCar* c = car();
  // Without a car the count is 0, which makes both paging methods return at once.
  maxWheels = c ? static_cast<std::int32_t>(c->wheels.size()) : 0;
}

void CustomizeWheel::on_create() { count_wheels(); }

void CustomizeWheel::on_enable() {
  // Counted again: the vehicle being customized may have changed since the store was made.
  count_wheels();
  const PlayerCar* c = car();
  if (!c) return;
  // Browsing starts from the chosen set, dropping whatever was browsed at the last visit.
  currentlySelectedWeel = c->currentlySelectedWheel;
  RefreshContent();
}

// Shows one of three states: locked (both buy buttons and the lock), unlocked but not chosen
// (select), or chosen (the selected mark). An index outside the list leaves the buttons and price
// as they were.
void CustomizeWheel::RefreshContent() {
  PlayerCar* c = car();
  const Wheels* set = c ? browsed(*c) : nullptr;
  if (!set) return;
  if (set->isLocked) {
    garage::show(buyButton, true);
    garage::show(buyWithAdButton, true);
    garage::show(selectButton, false);
    garage::show(selectedButton, false);
    garage::show(lockImage, true);
  } else {
    garage::show(buyButton, false);
    garage::show(buyWithAdButton, false);
    // The chosen set is recognised by its ID: entry i has ID i + 1.
    const auto chosen = static_cast<std::size_t>(c->currentlySelectedWheel);
    // With index 2 in the record, wheels[2] has ID 3, and 3 - 1 equals a browsed index of 2. The
    // range is tested before the entry is read.
    const bool is_chosen = c->currentlySelectedWheel >= 0 && chosen < c->wheels.size() &&
                           c->wheels[chosen].ID - 1 == currentlySelectedWeel;
    garage::show(selectButton, !is_chosen);
    garage::show(selectedButton, is_chosen);
    garage::show(lockImage, false);
  }
  garage::set_text(buyPrice, std::to_string(set->UnlockPrice));
}

void CustomizeWheel::ChangeWheels() {
  auto& reg = mw::VehicleRegistry::of(world());
  auto* v = reg.active_player_vehicle();
  if (!v || !reg.catalogue) return;
  const auto& models = reg.catalogue->wheels;
  // Checked against the catalogue's models, a different list from the vehicle's wheel sets that
  // browsed() checks; the same index must fit both.
  if (currentlySelectedWeel < 0 || static_cast<std::size_t>(currentlySelectedWeel) >= models.size()) {
    mw::log::warn("garage", "wheel shop: no wheel model " + std::to_string(currentlySelectedWeel));
    return;
  }
  v->change_wheels(models[static_cast<std::size_t>(currentlySelectedWeel)], true);
}

void CustomizeWheel::OnClick_NextWheel() {
  if (maxWheels <= 0) return;
  // Wraps at the end: with 4 sets, 3 goes on to 0.
  currentlySelectedWeel = currentlySelectedWeel + 1 >= maxWheels ? 0 : currentlySelectedWeel + 1;
  ChangeWheels();
  RefreshContent();
}

void CustomizeWheel::OnClick_PreviousWheel() {
  if (maxWheels <= 0) return;
  // Wraps at the start: with 4 sets, 0 goes back to 3.
  currentlySelectedWeel = currentlySelectedWeel - 1 < 0 ? maxWheels - 1 : currentlySelectedWeel - 1;
  ChangeWheels();
  RefreshContent();
}

void CustomizeWheel::OnClick_UnlockWheelByCash() {
  PlayerCar* c = car();
  Wheels* set = c ? browsed(*c) : nullptr;
  // A set can come only out of playerData, so testing it first makes the dereference of
  // vehicleMenu valid.
  if (!set || !garage::can_pay(world(), *vehicleMenu->playerData, set->UnlockPrice, menuManager)) return;
  set->isLocked = false;
  vehicleMenu->playerData->PlayerCash -= set->UnlockPrice;
  garage::save_and_refresh(world(), menuManager);
  RefreshContent();
}

void CustomizeWheel::OnClick_Select() {
  PlayerCar* c = car();
  if (!c || !browsed(*c)) return;
  c->currentlySelectedWheel = currentlySelectedWeel;
  // Choosing costs nothing, so the record is saved without the menu refresh that follows an
  // unlock.
  menus::SaveRecord(world());
  RefreshContent();
}

void CustomizeWheel::UnlockCurrentWheelByAd() {
  MW_AD_REWARD(UnlockCurrentWheel);
  monetisation::ShowRewardedAd(world());
}

// Unlocks the set browsed when the reward arrives and leaves the cash alone.
void CustomizeWheel::UnlockCurrentWheel() {
  monetisation::RemoveRewardHandler(*this, "UnlockCurrentWheel");
  PlayerCar* c = car();
  Wheels* set = c ? browsed(*c) : nullptr;
  if (!set) return;
  set->isLocked = false;
  garage::save_and_refresh(world(), menuManager);
  RefreshContent();
}
