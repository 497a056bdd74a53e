// Both garages: browsing and wrap-around, stats, buying, choosing, the unlock-all reward and the
// off-road garage's numbering, lock-out and unlocks; the car-unlock pop-up.
#include "garage/CarUnlockPopupMenu.h"

#include "garage/GarageDisplayVehicle.h"
#include "garage/VehicleMenuManager.h"
#include "garage/VehicleMenuManagerOffRoad.h"
#include "garage_fixture.h"
#include "platform/core/files.h"
#include "platform/render/render.h"
#include "platform/scene/scene_file.h"
#include "scenes/components.h"

namespace {

using namespace garage_test;

// Runs both garages against the player record and checks what browsing, buying, choosing and
// rewards do to it. GarageTest and OffRoadTest wire a garage to bare controls by hand, while
// OffRoadSceneTest builds the menu scene with two templates swapped. A test first writes the
// record, then shows the screen, which makes the garage read that record, and then calls the click
// handlers directly. Results are compared in the garage's fields, on the controls, in rec() and,
// where saving matters, in the copy from on_file().
class GarageTest : public GarageWorld {
 protected:
  // The garage on its stage and its screen, shown.
  VehicleMenuManager& garage() {
    auto& stage = world.create_object("Stage");
    stage.set_position({0, 0.5f, 0});
    // The first test reads maxCars and _spawnedVehicles before open() is called, so the vehicles
    // must exist once this function returns. The controls below are attached after the component
    // is added.
    auto& g = stage.add_component<VehicleMenuManager>();
    // Two separate fields whose names differ by one letter; both need the menu.
    g.menuManager = g.menuManger = menu;
    g.carLock = &world.create_object("carLock");
    g.vehicleSpeedText = &label("vehicleSpeedText");
    g.vehicleHpText = &label("vehicleHpText");
    g.vehicleWeightText = &label("vehicleWeightText");
    g.vehicleEngineTorqueText = &label("vehicleEngineTorqueText");
    g.vehicleDriveTypeText = &label("vehicleDriveTypeText");
    g.selectButton = &control<mw::Button>("selectButton");
    g.buyButton = &control<mw::Button>("buyButton");
    g.customizeButtons = {&control<mw::Button>("customize")};
    g.buyPrice = &label("buyPrice");
    return g;
  }
  // The screen gets its garage before it is activated, because activation is what makes the garage
  // load the selected vehicle and fill its labels.
  void open(VehicleMenuManager& g) {
    auto& s = screen("GARAGE_MENU");
    s.add_component<GarageScreen>().garage = &g;
    s.set_active(true);
  }
};

TEST_F(GarageTest, EveryVehicleIsCreatedOnceAndBrowsingWrapsBothWays) {
  auto& g = garage();
  ASSERT_EQ(g.maxCars, static_cast<int>(catalogue->vehicles.size()));
  ASSERT_EQ(g._spawnedVehicles.size(), catalogue->vehicles.size());
  open(g);
  // Counted after opening, so that objects made by the opening itself do not count against
  // browsing.
  const auto objects = world.object_count();
  const int last = g.maxCars - 1;
  struct Step {
    void (VehicleMenuManager::*press)();
    int shows;
  };
  // The steps build on each other. With six vehicles the index goes from 0 back to 5, forward to
  // 0, then to 1, so both wraps and a plain step are covered.
  for (Step s : {Step{&VehicleMenuManager::OnClick_LoadPreviousCar, last}, Step{&VehicleMenuManager::OnClick_LoadNextCar, 0},
                 Step{&VehicleMenuManager::OnClick_LoadNextCar, 1}}) {
    (g.*s.press)();
    EXPECT_EQ(g.currentCar, s.shows);
    EXPECT_EQ(active(), g._spawnedVehicles[static_cast<std::size_t>(s.shows)]);
    // Checks every vehicle, not just the current one: the previous vehicle must be switched off
    // when the next is switched on.
    for (int i = 0; i < g.maxCars; ++i)
      EXPECT_EQ(g._spawnedVehicles[static_cast<std::size_t>(i)]->game_object().active_self(), i == s.shows);
    EXPECT_EQ(g.vehicleSpeedText->text, std::to_string(car(s.shows).speed));
  }
  // Vehicle 1 is still on display here. The result 0 shows that the next index is counted from
  // currentCar; counting from the displayed vehicle would give 2.
  g.currentCar = last;
  g.OnClick_LoadNextCar();
  EXPECT_EQ(g.currentCar, 0);
  EXPECT_EQ(world.object_count(), objects) << "browsing creates nothing";
  EXPECT_EQ(rec().CurrentSelectedVehicle, 0) << "browsing chooses nothing";
}

TEST_F(GarageTest, OpeningShowsTheSelectedVehicleWithItsStats) {
  rec().CurrentSelectedVehicle = 2;
  car(2).driveType = VehicleDriveType::RWD;
  auto& g = garage();
  // Differs from the recorded 2, so the value after opening can only have come from the record.
  g.currentCar = 0;
  open(g);
  EXPECT_EQ(g.currentCar, 2);
  EXPECT_EQ(active(), g._spawnedVehicles[2]);
  EXPECT_EQ(active()->blueprint.name, catalogue->vehicles[2].name);
  EXPECT_EQ(g.vehicleSpeedText->text, std::to_string(car(2).speed));
  EXPECT_EQ(g.vehicleHpText->text, std::to_string(car(2).hp));
  EXPECT_EQ(g.vehicleWeightText->text, std::to_string(car(2).weightInKg));
  EXPECT_EQ(g.vehicleEngineTorqueText->text, std::to_string(car(2).engineTorqueInNm));
  EXPECT_EQ(g.vehicleDriveTypeText->text, "RWD");
  EXPECT_EQ(g.buyPrice->text, std::to_string(car(2).UnlockPrice));
}

// With a price of 5000 the balances tried are 4999, 5000 and 5001. The first is refused and stays
// at 4999; the others leave 0 and 1.
TEST_F(GarageTest, BuyingNeedsCashEqualToThePriceAndDoesNotChoose) {
  struct Case {
    int cash_over_price;
    bool bought;
  };
  for (Case c : {Case{-1, false}, Case{0, true}, Case{1, true}}) {
    SCOPED_TRACE(c.cash_over_price);
    // The cases share one world, so each starts by undoing the last: the refused case leaves the
    // out-of-cash panel open, a purchase leaves vehicle 1 unlocked, and old events could be taken
    // for new ones.
    menu->CloseSubMenu();
    services.events.clear();
    car(1).isLocked = true;
    car(1).UnlockPrice = 5000;
    rec().PlayerCash = 5000 + c.cash_over_price;
    rec().CurrentSelectedVehicle = 0;
    auto& g = garage();
    open(g);
    g.OnClick_LoadNextCar();
    EXPECT_TRUE(g.buyButton->game_object().active_self());
    EXPECT_FALSE(g.selectButton->game_object().active_self());
    EXPECT_TRUE(shown(g.carLock));
    EXPECT_FALSE(g.customizeButtons[0]->interactable);
    g.OnClick_Unlock();
    EXPECT_EQ(out_of_cash_shown(), !c.bought);
    EXPECT_EQ(car(1).isLocked, !c.bought);
    // Paying 5000 from 5000 plus the surplus leaves exactly the surplus; a refusal must not touch
    // the balance.
    EXPECT_EQ(rec().PlayerCash, c.bought ? c.cash_over_price : 5000 + c.cash_over_price);
    EXPECT_EQ(g.selectButton->game_object().active_self(), c.bought);
    EXPECT_EQ(shown(g.carLock), !c.bought);
    // The saved copy must agree with memory in both outcomes. The size is asserted first because
    // index 1 is read next.
    auto file = on_file();
    ASSERT_GT(file.CarsList.size(), 1u);
    EXPECT_EQ(file.CarsList[1].isLocked, !c.bought);
    EXPECT_EQ(rec().CurrentSelectedVehicle, 0);
    // Posted either way, naming the vehicle recorded as selected.
    ASSERT_FALSE(services.events.empty());
    EXPECT_EQ(services.events.back(), (menus_test::Event{"Unlock", {{"CarId", std::to_string(car(0).ID)}}}));
    // Each pass builds its own garage, so this one is removed before the next is made.
    g.game_object().destroy();
  }
}

TEST_F(GarageTest, SelectingSavesTheChoiceAndOpensTheMainMenu) {
  auto& g = garage();
  open(g);
  // Makes the garage the current menu, so the later MAIN_MENU can only result from selecting.
  menu->ShowMenu(MenuNames::GARAGE_MENU);
  g.OnClick_LoadNextCar();
  g.OnClick_SelectVehicle();
  EXPECT_EQ(rec().CurrentSelectedVehicle, 1);
  EXPECT_EQ(on_file().CurrentSelectedVehicle, 1);
  EXPECT_EQ(menu->currentMenuName, MenuNames::MAIN_MENU);
  // A browsed vehicle wears the selected one's customization; once chosen, its own.
  car(0).bodyColor = "FF0000";
  car(1).bodyColor = "00FF00";
  // Changes the recorded choice behind the garage's back: vehicle 1 stays on display while vehicle
  // 0 is selected, so its body must turn red, the colour of car(0). The frame is needed for the
  // colour to reach the mesh.
  rec().CurrentSelectedVehicle = 0;
  frame();
  EXPECT_EQ(active()->body_mesh()->material.color, mw::Color::red());
  // Records vehicle 1 as chosen again, so the same body now takes the green of car(1).
  g.OnClick_SelectVehicle();
  frame();
  EXPECT_EQ(active(), g._spawnedVehicles[1]);
  EXPECT_EQ(active()->body_mesh()->material.color, mw::Color::green());
}

// Showing the advert unlocks nothing by itself; the vehicles open when Earn() reports the reward.
// All are locked beforehand, including those the record starts with unlocked.
TEST_F(GarageTest, TheUnlockAllRewardUnlocksEveryVehicleAndIsSavedAtOnce) {
  for (auto& c : rec().CarsList) c.isLocked = true;
  auto& g = garage();
  open(g);
  g.ShowRewardedAdd();
  EXPECT_EQ(services.shown, 1);
  EXPECT_EQ(services.events.back(), (menus_test::Event{"ShowRewardedAdd", {{"Positon", "Garage"}}}));
  services.Earn();
  for (auto& c : rec().CarsList) EXPECT_FALSE(c.isLocked);
  EXPECT_FALSE(shown(g.carLock));
  EXPECT_TRUE(g.selectButton->game_object().active_self());
  // A quit right after the advert keeps it.
  for (auto& c : on_file().CarsList) EXPECT_FALSE(c.isLocked);
  // No handler may stay registered after the reward, or a later advert's reward could run it
  // again.
  EXPECT_TRUE(services.handlers.empty());
}

TEST_F(GarageTest, TheUnlockPopupShowsThePriceOfTheSelectedVehicle) {
  rec().CurrentSelectedVehicle = 2;
  car(2).UnlockPrice = 7300;
  auto& pop = screen("CAR_UNLOCK_POPUP");
  // The label and the price are in place before the panel is activated, since the price is written
  // when the pop-up is shown.
  auto& p = pop.add_component<CarUnlockPopupMenu>();
  p.requiredCoins = &label("requiredCoins");
  pop.set_active(true);
  EXPECT_EQ(p.requiredCoins->text, "7300");
}

// ---- the off-road garage

class OffRoadTest : public GarageWorld {
 protected:
  // Pads the record with copies of the first vehicle up to `cars`, but never shortens it. The
  // catalogue fills six entries, so the default garage has five objects against six records, and
  // the wrap from 1 to 5 shows that the count follows GarageCars. IDs are set to index plus one,
  // and the screen is activated last, once everything is wired.
  VehicleMenuManagerOffRoad& garage(int cars = 5) {
    while (static_cast<int>(rec().CarsList.size()) < cars) rec().CarsList.push_back(car(0));
    auto& s = screen("GARAGE_MENU");
    auto& g = s.add_component<VehicleMenuManagerOffRoad>();
    g.menuManger = menu;
    g.carLock = &world.create_object("carLock");
    g.BuyButton = &world.create_object("BuyButton");
    g.BuyPrice = &label("BuyPrice");
    for (int i = 0; i < cars; ++i) g.GarageCars.push_back(&screen("car" + std::to_string(i + 1)));
    for (int i = 0; i < cars; ++i) car(i).ID = i + 1;
    s.set_active(true);
    return g;
  }
  // Returns the one-based number of the vehicle on show if there is exactly one, otherwise minus
  // the number shown: 0 for none, -2 for two. A failed comparison therefore tells how many were
  // visible.
  int shown_car(const VehicleMenuManagerOffRoad& g) const {
    int n = 0, at = 0;
    for (std::size_t i = 0; i < g.GarageCars.size(); ++i)
      if (g.GarageCars[i]->active_self()) {
        ++n;
        at = static_cast<int>(i) + 1;
      }
    return n == 1 ? at : -n;
  }
};

// currentCar counts from 1 while the record counts from 0, so vehicle 5 is stored as 4 and vehicle
// 1 as 0. Unlike the other garage, browsing here changes the recorded selection.
TEST_F(OffRoadTest, BrowsingWrapsOneStepAtATimeAndKeepsTheZeroBasedIndex) {
  for (auto& c : rec().CarsList) c.isLocked = false;
  auto& g = garage();
  EXPECT_EQ(g.currentCar, 1);
  EXPECT_EQ(shown_car(g), 1);
  g.loadPreviousCar();
  EXPECT_EQ(g.currentCar, 5);
  EXPECT_EQ(shown_car(g), 5);
  EXPECT_EQ(rec().CurrentSelectedVehicle, 4);
  g.loadNextCar();  // still locked out (0.2 s)
  EXPECT_EQ(g.currentCar, 5);
  frame(std::nullopt, 0.25f);
  frame(std::nullopt, 0.01f);
  g.loadNextCar();
  EXPECT_EQ(g.currentCar, 1);
  EXPECT_EQ(rec().CurrentSelectedVehicle, 0);
  // Together 0.21 s, still inside the 0.25 s lock-out, so the press is ignored. The further 0.1 s
  // makes 0.31 s and the following press counts.
  frame(std::nullopt, 0.2f);
  frame(std::nullopt, 0.01f);
  g.loadNextCar();  // 0.25 s after next
  EXPECT_EQ(g.currentCar, 1);
  frame(std::nullopt, 0.1f);
  g.loadNextCar();
  EXPECT_EQ(g.currentCar, 2);
  EXPECT_EQ(shown_car(g), 2);
  g.game_object().set_active(false);
  EXPECT_EQ(shown_car(g), 0);
}

// Index 3 is selected but locked, and index 2 is the only one open. The selection must move to 2,
// shown as vehicle 3; a fallback to the first entry would land on a locked vehicle.
TEST_F(OffRoadTest, ALockedSelectionFallsBackToTheFirstUnlockedVehicle) {
  rec().CarsList.push_back(car(0));
  for (auto& c : rec().CarsList) c.isLocked = true;
  car(2).isLocked = false;
  rec().CurrentSelectedVehicle = 3;
  auto& g = garage();
  EXPECT_EQ(rec().CurrentSelectedVehicle, 2);
  EXPECT_EQ(g.currentCar, 3);
  EXPECT_EQ(shown_car(g), 3);
  EXPECT_FALSE(shown(g.carLock));
  EXPECT_FALSE(shown(g.BuyButton));
}

TEST_F(OffRoadTest, TheCashUnlockChecksTheBalanceAndTheAdvertIsFree) {
  for (auto& c : rec().CarsList) c.isLocked = false;
  auto& g = garage();
  g.loadPreviousCar();  // vehicle 5
  // Locked only after browsing to it, so refreshContent() has to be called for the button, lock
  // and price to follow the record.
  car(4).isLocked = true;
  car(4).UnlockPrice = 900;
  g.refreshContent();
  EXPECT_TRUE(shown(g.BuyButton));
  EXPECT_TRUE(shown(g.carLock));
  EXPECT_EQ(g.BuyPrice->text, "900");
  // One short of the price of 900, the nearest balance that must be refused.
  rec().PlayerCash = 899;
  g.Unlock();
  EXPECT_TRUE(out_of_cash_shown());
  EXPECT_TRUE(car(4).isLocked);
  EXPECT_EQ(rec().PlayerCash, 899);
  g.ShowRewardedAdd();
  services.Earn();
  EXPECT_FALSE(car(4).isLocked);
  EXPECT_EQ(rec().PlayerCash, 899) << "the advert takes no cash";
  EXPECT_FALSE(shown(g.BuyButton));
  EXPECT_EQ(services.events.back(), (menus_test::Event{"Unlock", {{"CarId", "5"}}}));
  auto file = on_file();
  ASSERT_GT(file.CarsList.size(), 4u);
  EXPECT_FALSE(file.CarsList[4].isLocked);
  // Locks the vehicle again to try the paid path with exactly the price, which must succeed and
  // leave 0.
  car(4).isLocked = true;
  rec().PlayerCash = 900;
  g.Unlock();
  EXPECT_FALSE(car(4).isLocked);
  EXPECT_EQ(rec().PlayerCash, 0);
}

// The menu scene with the off-road garage in place of the garage (as a designer swaps its two
// templates): its stage holds every vehicle of the catalogue, in the catalogue's order, and
// browsing walks through all of them.
class OffRoadSceneTest : public GarageWorld {
 protected:
  // Swaps the templates in the scene's text before parsing, so the off-road garage is built by the
  // same loader as the normal scene. Component types are registered first because the parser is
  // given the registry.
  void SetUp() override {
    GarageWorld::SetUp();
    mw::register_game_components(registry);
    const std::string scenes = std::string(MARROWIND_SOURCE_DIR) + "/data/scenes/";
    auto text = mw::files::read_text(scenes + "UIScene.json");
    ASSERT_TRUE(text.ok()) << text.error();
    std::string s = *text;
    for (auto [from, to] : {std::pair{"{\"template\": \"GarageStage\"}", "{\"template\": \"OffRoadStage\"}"},
                            std::pair{"{\"template\": \"GarageMenu\"}", "{\"template\": \"OffRoadGarageMenu\"}"}}) {
      // The search is for exact text, spacing included, and replaces the first match. If the scene
      // file is laid out differently, the assertion stops the setup instead of quietly building
      // the ordinary garage.
      auto at = s.find(from);
      ASSERT_NE(at, std::string::npos) << from;
      s.replace(at, std::string(from).size(), to);
    }
    auto file = mw::SceneFile::parse(s, "UIScene.json", registry, [scenes](const std::string& name) {
      return mw::files::read_text(scenes + name);
    });
    ASSERT_TRUE(file.ok()) << file.error();
    file.value()->build(world);
    frame();
  }
  mw::ComponentRegistry registry;
};

TEST_F(OffRoadSceneTest, TheStageHoldsEveryVehicleOfTheCatalogueInItsOrder) {
  auto* menu_object = world.find_any("GARAGE_MENU");
  ASSERT_NE(menu_object, nullptr);
  auto* g = menu_object->get_component<VehicleMenuManagerOffRoad>();
  ASSERT_NE(g, nullptr);
  const std::size_t n = catalogue->vehicles.size();
  // A fixed count on purpose: a vehicle added to the catalogue also needs an object on the
  // off-road stage, and this number updated.
  ASSERT_EQ(n, 6u);
  ASSERT_EQ(rec().CarsList.size(), n);
  ASSERT_EQ(g->GarageCars.size(), n);
  for (std::size_t i = 0; i < n; ++i) {
    SCOPED_TRACE(i);
    ASSERT_NE(g->GarageCars[i], nullptr);
    EXPECT_EQ(g->GarageCars[i]->name(), "car" + std::to_string(i + 1));
    auto* shown_vehicle = g->GarageCars[i]->get_component<GarageDisplayVehicle>();
    ASSERT_NE(shown_vehicle, nullptr);
    // Object names count from 1 and the vehicle field from 0, so car1 holds vehicle 0 and car6
    // holds vehicle 5.
    EXPECT_EQ(shown_vehicle->vehicle, static_cast<int>(i));
  }

  // With nothing locked, opening keeps the recorded first vehicle and no unlocked-vehicle fallback
  // disturbs the walk.
  for (auto& c : rec().CarsList) c.isLocked = false;
  ASSERT_NE(MainMenuManager::of(world), nullptr);
  MainMenuManager::of(world)->ShowMenu(MenuNames::GARAGE_MENU);
  frame();
  EXPECT_EQ(g->maxCars, static_cast<int>(n));
  // Starting on index 0, the six steps land on 1, 2, 3, 4, 5 and, since 6 % 6 is 0, back on the
  // first.
  for (std::size_t step = 1; step <= n; ++step) {
    frame(std::nullopt, 0.3f);  // past the browsing lock-out
    g->loadNextCar();
    const std::size_t at = step % n;  // the last step wraps to the first vehicle
    EXPECT_EQ(rec().CurrentSelectedVehicle, static_cast<int>(at));
    for (std::size_t i = 0; i < n; ++i) EXPECT_EQ(g->GarageCars[i]->active_self(), i == at) << step << " " << i;
    // Made when first shown: the catalogue's vehicle of that number.
    auto* made = g->GarageCars[at]->get_component<GarageDisplayVehicle>()->shown;
    ASSERT_NE(made, nullptr) << step;
    EXPECT_EQ(made->blueprint.name, catalogue->vehicles[at].name);
  }
}

}  // namespace
