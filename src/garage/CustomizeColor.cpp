/*
 * Runs the three colour shops on one base. Opening a store switches on the shop's effects and
 * hands the record's colour string to the picker; the picker's change event copies its colour into
 * `color` and previews it; paying by cash or reward writes `color` back as a string. The base
 * reaches the record field and the fee through pointers given at construction, and leaves the
 * vehicle work to the opened, closed and preview overrides. Until a save, the record keeps its old
 * colour.
 */
#include "garage/CustomizeColor.h"

#include "garage/VehicleCustomizationMenu.h"
#include "garage/garage_common.h"
#include "look/LoadVehicleCustomization.h"
#include "menus/MainMenuManager.h"
#include "menus/MenuServices.h"
#include "monetisation/Monetisation.h"
#include "platform/core/game_object.h"
#include "platform/core/world.h"
#include "platform/ui/widgets.h"
#include "platform/vehicle/vehicle.h"
#include "state/PlayerDataController.h"

std::string ColorShop::ColorToHex(mw::Color c) { return PlayerDataController::ColorToHex(c); }
mw::Color ColorShop::HexToColor(std::string_view hex) { return PlayerDataController::HexToColor(hex); }

PlayerDataSerializeable* ColorShop::record() const { return vehicleMenu ? vehicleMenu->playerData : nullptr; }

void ColorShop::on_enable() {
  // Before the picker is set, so the shop's effects are already on when the change event previews
  // the saved colour.
  opened(garage::active_vehicle(world()));
  const PlayerCar* car = garage::customized_car(record(), name_);
  // A different colour raises the picker's change event, which previews it and refreshes.
  if (car && colorPicker) colorPicker->set_color(HexToColor(car->*saved_ ? std::string_view(*(car->*saved_)) : ""));
  garage::set_text(buyPrice, std::to_string(*fee_));
}

void ColorShop::on_disable() { closed(garage::active_vehicle(world())); }

void ColorShop::OnChangeColor() {
  if (colorPicker) color = colorPicker->color();
  preview(garage::active_vehicle(world()));
  RefreshContent();
}

// The three buttons follow from one comparison of the saved string with the previewed colour, so
// moving the picker back to the saved colour shows it as selected again. A car with no saved
// string counts as not bought.
void ColorShop::RefreshContent() {
  const PlayerCar* car = garage::customized_car(record(), name_);
  if (!car) return;
  // Compared as 8-bit red, green and blue: alpha does not count.
  const bool bought = car->*saved_ && *(car->*saved_) == ColorToHex(color);
  garage::show(buyButton, !bought);
  garage::show(buyWithAdButton, !bought);
  garage::show(selectedButton, bought);
}

void ColorShop::OnClick_UnlockWithCash() {
  PlayerDataSerializeable* r = record();
  PlayerCar* car = garage::customized_car(r, name_);
  if (!car || !garage::can_pay(world(), *r, *fee_, menuManager)) return;
  // Cash and colour both change before the one save, so the stored record holds the two together.
  // With a fee of 100, cash of 250 becomes 150.
  r->PlayerCash -= *fee_;
  car->*saved_ = ColorToHex(color);
  garage::save_and_refresh(world(), menuManager);
  RefreshContent();
}

// The handler comes off before the car is looked up, so the early return does not leave it behind.
// Its name must match the one given to MW_AD_REWARD.
void ColorShop::SaveByReward(const char* handler) {
  monetisation::RemoveRewardHandler(*this, handler);
  PlayerCar* car = garage::customized_car(record(), name_);
  if (!car) return;
  car->*saved_ = ColorToHex(color);  // the colour previewed when the reward arrives
  garage::save_and_refresh(world(), menuManager);
  RefreshContent();
}

// ---- paint

void CustomizePaint::UnlockCurrentPaintByAd() {
  MW_AD_REWARD(UnlockCurrentPaint);
  monetisation::ShowRewardedAd(world());
}
// The same call as in closed(): the engine runs just while the store is open as long as the two
// alternate.
void CustomizePaint::opened(mw::VehicleController* v) {
  if (v) v->kill_or_start_engine();
}
void CustomizePaint::closed(mw::VehicleController* v) {
  if (v) v->kill_or_start_engine();
}
void CustomizePaint::preview(mw::VehicleController* v) {
  // The loader of the shown display vehicle paints it.
  LoadVehicleCustomization* loader = v ? v->game_object().get_component<LoadVehicleCustomization>() : nullptr;
  // With no vehicle, or one that carries no loader, the first loader found in the world is painted
  // instead.
  if (!loader) {
    auto all = world().find_components<LoadVehicleCustomization>();
    loader = all.empty() ? nullptr : all.front();
  }
  if (loader) loader->SetBodyColor(color);
}

// ---- headlights

void CustomizeHeadlightColor::UnlockCurrentHeadlightByAd() {
  MW_AD_REWARD(UnlockCurrentHeadlight);
  monetisation::ShowRewardedAd(world());
}
// The colour set here is the one left in `color` by the last preview, as the picker is loaded
// after this call. A vehicle without a lights part still gets the colour.
void CustomizeHeadlightColor::opened(mw::VehicleController* v) {
  if (!v) return;
  if (auto* l = v->lights()) {
    l->set_low_beam(true);
    l->set_high_beam(true);
  }
  v->set_headlight_color(color);
}
void CustomizeHeadlightColor::closed(mw::VehicleController* v) {
  if (!v) return;
  if (auto* l = v->lights()) {
    l->set_low_beam(false);
    l->set_high_beam(false);
  }
}
void CustomizeHeadlightColor::preview(mw::VehicleController* v) {
  if (v) v->set_headlight_color(color);
}

// ---- tyre smoke

void CustomizeSmokeColor::UnlockCurrentSmokeByAd() {
  MW_AD_REWARD(UnlockCurrentSmoke);
  monetisation::ShowRewardedAd(world());
}
// The engine call stands outside the smoke test, here and in closed(), so the pair stays balanced
// on a vehicle without smoke.
void CustomizeSmokeColor::opened(mw::VehicleController* v) {
  if (!v) return;
  v->kill_or_start_engine();
  if (auto* s = v->smoke()) s->set_particles_enabled(true);
}
void CustomizeSmokeColor::closed(mw::VehicleController* v) {
  if (!v) return;
  v->kill_or_start_engine();
  if (auto* s = v->smoke()) s->set_particles_enabled(false);
}
void CustomizeSmokeColor::preview(mw::VehicleController* v) {
  if (v) v->set_smoke_color(0, color);
}
