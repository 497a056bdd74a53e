/*
 * Keeps the cash and vehicle name labels of the garage and customize screens up to date. start()
 * settles which labels are used, the designer's or ones built here, and update() then rewrites
 * their text from the player record and the list of spawned vehicles. Nothing has to notify the
 * header of a purchase or a change of vehicle, as it reads the current state at each update.
 */
#include "garage/GarageHeader.h"

#include <string>

#include "garage/VehicleMenuManager.h"
#include "menus/MenuServices.h"
#include "platform/core/game_object.h"
#include "platform/core/world.h"
#include "platform/ui/widgets.h"
#include "platform/vehicle/vehicle.h"
#include "state/records.h"

namespace {

mw::Text& text(mw::GameObject& o, float size, mw::TextAlign align, mw::Color c) {
  auto& t = o.add_component<mw::Text>();
  t.font_size = size;
  t.align = align;
  t.color = c;
  // A label takes no pointer hits, so it cannot block a control beneath it.
  t.raycast_target = false;
  return t;
}

// A label the screen's designer placed under the header (its top bar's), if there is one.
mw::Text* placed(mw::GameObject& header, const char* name) {
  mw::GameObject* o = header.find_descendant(name);
  return o ? o->get_component<mw::Text>() : nullptr;
}

}  // namespace

void GarageHeader::start() {
  cash_ = placed(game_object(), "cashText");
  vehicle_ = placed(game_object(), "vehicleName");
  // Both labels must be found; if either is missing, a new pair is built and used instead.
  if (cash_ && vehicle_) return;
  auto& w = world();
  // Otherwise its own: a cash plate top-left in the garage, left of the title on customize (whose
  // categories fill the left edge), and the name under the title.
  auto& plate = customizing ? mw::ui_part(w, "cashPlate", game_object(), {0.5f, 0}, {-480, 60}, {300, 80})
                            : mw::ui_part(w, "cashPlate", game_object(), {0, 0}, {170, 60}, {300, 80});
  auto& bg = plate.add_component<mw::Image>();
  bg.sprite = "button";
  bg.color = {0.05f, 0.07f, 0.12f, 0.75f};
  auto& icon = mw::ui_part(w, "cashIcon", plate, {0, 0.5f}, {42, 0}, {52, 52}).add_component<mw::Image>();
  icon.sprite = "icon:cash:glyph";
  icon.color = {0.45f, 0.9f, 0.45f, 1};
  icon.raycast_target = false;
  // The x position is the left edge plus half the width: 80 + 105 centres a 210 wide label, which
  // then spans 80 to 290 on the 300 wide plate, right of the icon.
  cash_ = &text(mw::ui_part(w, "cashText", plate, {0, 0.5f}, {80 + 105, 0}, {210, 60}), 40, mw::TextAlign::Left, {1, 0.85f, 0.2f, 1});
  vehicle_ = &text(mw::ui_part(w, "vehicleName", game_object(), {0.5f, 0}, {0, 150}, {700, 50}), 34, mw::TextAlign::Center,
                   {0.85f, 0.9f, 1, 1});
}

void GarageHeader::update() {
  const PlayerDataSerializeable* r = menus::record(world(), "GarageHeader");
  if (cash_ && r) cash_->text = std::to_string(r->PlayerCash);
  const VehicleMenuManager* g = VehicleMenuManager::of(world());
  if (!vehicle_ || !g) return;
  // Customizing follows the vehicle selected in the record; otherwise, or without a record, the
  // name follows the vehicle being browsed in the garage.
  const int index = customizing && r ? r->CurrentSelectedVehicle : g->currentCar;
  // The sign is tested before the cast to an unsigned index. An index out of range or an empty
  // slot leaves the last name standing.
  if (index < 0 || static_cast<std::size_t>(index) >= g->_spawnedVehicles.size() || !g->_spawnedVehicles[static_cast<std::size_t>(index)])
    return;
  vehicle_->text = g->_spawnedVehicles[static_cast<std::size_t>(index)]->blueprint.name;
}
