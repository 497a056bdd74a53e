#include "garage/CarUnlockPopupMenu.h"

#include <string>

#include "garage/garage_common.h"
#include "menus/MenuServices.h"

void CarUnlockPopupMenu::on_enable() {
  playerData = menus::record(world(), "car unlock pop-up");
  // CurrentSelectedVehicle is the 0-based index every reader of this build uses.
  if (const PlayerCar* car = garage::customized_car(playerData, "car unlock pop-up"))
    garage::set_text(requiredCoins, std::to_string(car->UnlockPrice));
}
