/*
 * Helpers that let the garage screens work with references left unset and with vehicle indexes out
 * of range. A purchase runs in three steps: can_pay checks the balance, the caller changes the
 * record, and save_and_refresh stores it and updates the menu.
 */
#include "garage/garage_common.h"

#include "menus/MainMenuManager.h"
#include "menus/MenuServices.h"
#include "menus/Popups.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/ui/widgets.h"
#include "platform/vehicle/vehicle.h"

namespace garage {

MainMenuManager* menu(mw::World& world, MainMenuManager* own) { return own ? own : MainMenuManager::of(world); }

void show(mw::GameObject* o, bool on) {
  if (o) o->set_active(on);
}
void show(mw::Component* c, bool on) {
  if (c) c->game_object().set_active(on);
}
void set_text(mw::Text* t, const std::string& s) {
  if (t) t->text = s;
}

// The pointer leads into CarsList itself, so changes through it change the record, and it must not
// be kept across a change to the list's size. A list of 5 accepts 0 to 4. A null record returns
// null without a log line.
PlayerCar* car_at(PlayerDataSerializeable* record, int index, const char* who) {
  if (!record) return nullptr;
  if (index < 0 || static_cast<std::size_t>(index) >= record->CarsList.size()) {
    mw::log::warn("garage", std::string(who) + ": vehicle " + std::to_string(index) + " is outside the vehicle list of " +
                                std::to_string(record->CarsList.size()) + "; nothing shown");
    return nullptr;
  }
  return &record->CarsList[static_cast<std::size_t>(index)];
}

// Only answers the question; the caller deducts the price.
bool can_pay(mw::World& world, const PlayerDataSerializeable& record, int price, MainMenuManager* menuManager) {
  // A negative price (a damaged or edited save) would pay the buyer: nothing is sold for it.
  if (price < 0) {
    mw::log::warn("garage", "price " + std::to_string(price) + " is negative; nothing bought");
    return false;
  }
  if (record.PlayerCash >= price) return true;
  if (auto* m = menu(world, menuManager)) {
    m->ShowSubMenu(SubMenuNames::OUT_OF_CASH);
    // Tells every out-of-cash pop-up how much is missing: a price of 3000 against 2500 gives 500.
    // Widening the price first keeps the subtraction from overflowing a 32-bit int.
    for (auto* popup : world.find_components<OutOfCashMenu>())
      popup->ShowShortfall(static_cast<std::int64_t>(price) - record.PlayerCash);
  }
  return false;
}

void save_and_refresh(mw::World& world, MainMenuManager* menuManager) {
  menus::SaveRecord(world);
  if (auto* m = menu(world, menuManager)) m->RefreshData();
}

mw::VehicleController* active_vehicle(mw::World& world) {
  return mw::VehicleRegistry::of(world).active_player_vehicle();
}

}  // namespace garage
