#pragma once
// A hand-stepped menu world with the game's vehicle catalogue: the stores seeded from the
// designer data, a main menu, and the recording stand-in for the ad and analytics services.
#include <memory>
#include <string>

#include "garage/VehicleCustomizationMenu.h"
#include "garage/VehicleMenuManager.h"
#include "menus/menu_fixture.h"
#include "platform/physics/physics.h"
#include "platform/ui/widgets.h"
#include "platform/vehicle/catalogue.h"
#include "platform/vehicle/vehicle.h"

namespace garage_test {

class GarageWorld : public menus_test::MenuWorld {
 protected:
  void SetUp() override {
    MenuWorld::SetUp();
    auto cat = mw::VehicleCatalogue::load(std::string(MARROWIND_SOURCE_DIR) + "/data");
    ASSERT_TRUE(cat.ok()) << cat.error();
    catalogue = std::make_shared<const mw::VehicleCatalogue>(std::move(*cat));
    // car(i) reads the record's list as it stands: a first record holds every vehicle.
    ASSERT_EQ(rec().CarsList.size(), catalogue->vehicles.size());
    mw::VehicleRegistry::of(world).catalogue = catalogue;
    mw::PhysicsWorld::install(world);
    menu = &main_menu();
  }

  mw::VehicleController* active() { return mw::VehicleRegistry::of(world).active_player_vehicle(); }
  PlayerCar& car(int i) { return rec().CarsList[static_cast<std::size_t>(i)]; }
  bool out_of_cash_shown() const { return shown(menu->subMenusList[static_cast<std::size_t>(SubMenuNames::OUT_OF_CASH)]); }
  // A shown control of kind T under a new object.
  template <typename T>
  T& control(const std::string& name, mw::GameObject* parent = nullptr) {
    return world.create_object(name, parent).add_component<T>();
  }
  mw::Text& label(const std::string& name) { return control<mw::Text>(name); }

  std::shared_ptr<const mw::VehicleCatalogue> catalogue;
  MainMenuManager* menu = nullptr;
};

// With the garage's stage (its display vehicle dressed) and the customization screen shown.
class CustomizeWorld : public GarageWorld {
 protected:
  void SetUp() override {
    GarageWorld::SetUp();
    garage = &world.create_object("Stage").add_component<VehicleMenuManager>();
    frame();  // the display vehicle is dressed at the end of its first frame
    auto& s = screen("CUSTOMIZE_MENU");
    customize = &s.add_component<VehicleCustomizationMenu>();
    s.set_active(true);
  }
  // A shop of kind T on a hidden store panel of the screen.
  template <typename T>
  T& shop(const std::string& name) {
    auto& panel = screen(name, &customize->game_object());
    auto& t = panel.add_component<T>();
    t.vehicleMenu = customize;
    t.menuManager = menu;
    return t;
  }

  VehicleMenuManager* garage = nullptr;
  VehicleCustomizationMenu* customize = nullptr;
};

}  // namespace garage_test
