/*
 * Sells stat upgrades one step at a time. Each shop hands the base a set of member pointers,
 * through which the same code reads and writes that shop's stat, level and tables in the
 * PlayerCar. next_step() decides whether a step is left and what it costs; the display and the
 * purchase both ask it, so the price shown is the price charged. A purchase changes the record,
 * saves it and then redraws the labels.
 */
#include "garage/CustomizeUpgrade.h"

#include <string>

#include "garage/VehicleCustomizationMenu.h"
#include "garage/VehicleMenuManager.h"
#include "garage/garage_common.h"
#include "menus/MainMenuManager.h"
#include "menus/MenuServices.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/ui/widgets.h"

// The pointers must follow the field order of ShopStat: stat, level, steps, prices, increases.
// Prices and increases share one type, so swapping them would still compile.
CustomizeSpeed::CustomizeSpeed()
    : UpgradeShop({&PlayerCar::speed, &PlayerCar::currentSpeedLevel, &PlayerCar::maxSpeedLevel, &PlayerCar::speedUpgradePrice,
                   &PlayerCar::speedUpgradeValues},
                  "speed shop") {}
CustomizeEngine::CustomizeEngine()
    : UpgradeShop({&PlayerCar::engineTorqueInNm, &PlayerCar::currentTorqueLevel, &PlayerCar::maxTorqueLevel,
                   &PlayerCar::torqueUpgradePrice, &PlayerCar::torqueUpgradeValues},
                  "engine shop") {}
CustomizeBrake::CustomizeBrake()
    : UpgradeShop({&PlayerCar::brake, &PlayerCar::currentBrakeLevel, &PlayerCar::maxBrakeLevel, &PlayerCar::brakeUpgradePrice,
                   &PlayerCar::brakeUpgradeValues},
                  "brake shop") {}

PlayerDataSerializeable* UpgradeShop::record() const { return vehicleMenu ? vehicleMenu->playerData : nullptr; }

// The level doubles as the table index. With 5 steps, level 3 gives entry 3 and leads to level 4;
// at level 4, 4 + 1 >= 5 ends the sale.
bool UpgradeShop::next_step(const PlayerCar& car, std::int32_t& price, std::int32_t& increase) const {
  const std::int32_t level = car.*stat_.level;
  if (level + 1 >= static_cast<std::int32_t>(car.*stat_.steps)) return false;
  const Int32Array& prices = car.*stat_.prices;
  const Int32Array& increases = car.*stat_.increases;
  const auto i = static_cast<std::size_t>(level);
  // The sign is tested first because a negative level turns into a huge index in the cast. A
  // missing or short table is logged and reported as no step left, so the shop shows the vehicle
  // as fully upgraded.
  if (level < 0 || !prices || !increases || i >= prices->size() || i >= increases->size()) {
    mw::log::warn("garage", std::string(name_) + ": no table entry for level " + std::to_string(level));
    return false;
  }
  price = (*prices)[i];
  increase = (*increases)[i];
  return true;
}

void UpgradeShop::RefreshContent() {
  const PlayerCar* car = garage::customized_car(record(), name_);
  if (!car) return;
  // Levels count from 0 in the record but from 1 on screen: level 0 of 5 reads "1 / 5".
  garage::set_text(levelText, std::to_string(car->*stat_.level + 1) + " / " +
                                  std::to_string(static_cast<std::int32_t>(car->*stat_.steps)));
  garage::set_text(stat_label(), std::to_string(car->*stat_.stat));
  std::int32_t price = 0, increase = 0;
  const bool step_left = next_step(*car, price, increase);
  garage::show(upgradeButton, step_left);
  garage::show(maxUpgradedButton, !step_left);
  garage::show(increaseAfterUpgrade, step_left);
  if (!step_left) return;  // the price label keeps its last text
  std::string plus = "+";  // appended, not "+" + text: that trips a false warning of this compiler
  plus += std::to_string(increase);
  garage::set_text(increaseAfterUpgrade, plus);
  garage::set_text(nextUpgradePrice, std::to_string(price));
}

// Every press of the upgrade button is the garage's "Upgrade" event, bought or not (the off-road
// garage has none; its menu scene sends nothing).
void UpgradeShop::OnClick_Upgrade() {
  buy_step();
  if (VehicleMenuManager::of(world())) VehicleMenuManager::of(world())->Upgrade();
}

void UpgradeShop::buy_step() {
  PlayerDataSerializeable* r = record();
  PlayerCar* car = garage::customized_car(r, name_);
  std::int32_t price = 0, increase = 0;
  if (!car || !next_step(*car, price, increase)) return;
  if (!garage::can_pay(world(), *r, price, menuManager)) return;
  // Price and increase were copied out before the level moves, so both belong to the step being
  // bought. A stat of 200 with increase 10 and price 50 becomes 210, and cash of 120 becomes 70.
  car->*stat_.stat += increase;
  car->*stat_.level += 1;
  r->PlayerCash -= price;
  garage::save_and_refresh(world(), menuManager);
  RefreshContent();
}
