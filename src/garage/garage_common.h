#pragma once
// What the garage screens and shops share: the main menu they report to, showing and hiding
// their controls, the vehicle being customized and the cash purchase.
#include <string>

#include "state/records.h"

class MainMenuManager;
namespace mw {
class Component;
class GameObject;
class Text;
class World;
class VehicleController;
}  // namespace mw

namespace garage {

// The screen's own reference, else the main menu of the loaded menu scene (may be null).
MainMenuManager* menu(mw::World& world, MainMenuManager* own);

// Null-safe: a designer reference left empty changes nothing.
void show(mw::GameObject* o, bool on);
void show(mw::Component* c, bool on);
void set_text(mw::Text* t, const std::string& s);

// Entry `index` of CarsList, or null with a log line naming `who` (a bad index shows nothing).
PlayerCar* car_at(PlayerDataSerializeable* record, int index, const char* who);
// The vehicle being customized: the one recorded as selected.
inline PlayerCar* customized_car(PlayerDataSerializeable* record, const char* who) {
  return record ? car_at(record, record->CurrentSelectedVehicle, who) : nullptr;
}

// A balance below the price opens the out-of-cash pop-up and answers false; an equal balance
// is enough. A negative price is refused (logged).
bool can_pay(mw::World& world, const PlayerDataSerializeable& record, int price, MainMenuManager* menuManager);
// After a record change: save it, then refresh the main menu's cash display.
void save_and_refresh(mw::World& world, MainMenuManager* menuManager);

// The vehicle package's active player vehicle: the garage's display vehicle.
mw::VehicleController* active_vehicle(mw::World& world);

}  // namespace garage
