// The customization screen and its shops: the category switch and the store order, the
// performance shops' refresh and purchase, the geometry sliders with their exact comparisons and
// reset, the colour shops' 8-bit comparison and what they switch on the car, the wheel shop.
#include "garage/CustomizeAxle.h"
#include "garage/CustomizeCategoryButtons.h"
#include "garage/CustomizeColor.h"
#include "garage/CustomizeUpgrade.h"
#include "garage/CustomizeWheel.h"
#include "garage/VehicleCustomizationMenu.h"
#include "garage/VehicleMenuManager.h"
#include "garage_fixture.h"
#include "menus/MainMenuManager.h"

namespace {

using namespace garage_test;

// Records the activations and deactivations of a store panel.
class StoreProbe : public mw::Component {
 public:
  // Must be set before the panel is next switched on or off, because both hooks write through it
  // without a null check.
  std::vector<std::string>* log = nullptr;
  void on_enable() override { log->push_back("open " + game_object().name()); }
  void on_disable() override { log->push_back("close " + game_object().name()); }
};

class CustomizeTest : public CustomizeWorld {
 protected:
  // Switching the shop's object on is what fills its labels in these tests, so a test wires the
  // label and button fields and sets up the car record before calling this.
  void open(mw::Component& c) { c.game_object().set_active(true); }
};

TEST_F(CustomizeTest, OneStoreOpensAtATimeAndTheOldShopClosesFirst) {
  std::vector<std::string> log;
  auto& buttons = customize->game_object().add_component<CustomizeCategoryButtons>();
  customize->customizeButtons = &buttons;
  // Holds the addresses of the menu's fields rather than their values, so the loop below can fill
  // each field and later checks read it back through the same table. The three tables share one
  // order: index 0 is wheels, 4 is paint and 6 is engine torque, the numbers the expectations use.
  std::vector<mw::GameObject**> stores = {&buttons.wheelsStore,  &buttons.suspensionStore,   &buttons.camberStore,
                                          &buttons.speedStore,   &buttons.paintStore,        &buttons.brakesStore,
                                          &buttons.engineTorqueStore, &buttons.headlightColorStore, &buttons.wheelSmokeColorStore};
  std::vector<mw::Image**> images = {&buttons.wheelsButton, &buttons.suspensionButton,   &buttons.camberButton,
                                     &buttons.speedButton,  &buttons.paintButton,        &buttons.brakesButton,
                                     &buttons.engineTorqueButton, &buttons.headlightColorButton, &buttons.wheelSmokeColorButton};
  std::vector<std::vector<std::string>*> sprites = {
      &buttons.wheelsSprites, &buttons.suspensionSprites, &buttons.camberSprites,
      &buttons.speedSprites,  &buttons.paintSprites,      &buttons.brakesSprites,
      &buttons.engineTorqueSprites, &buttons.headlightColorSprites, &buttons.wheelSmokeColorSprites};
  for (std::size_t i = 0; i < stores.size(); ++i) {
    auto& panel = screen("store" + std::to_string(i), &customize->game_object());
    panel.add_component<StoreProbe>().log = &log;
    *stores[i] = &panel;
    *images[i] = &control<mw::Image>("button" + std::to_string(i));
    *sprites[i] = {"normal", "highlight"};
  }
  // Reads each panel's own flag, so the result does not depend on whether the parent screen is
  // showing.
  auto open_stores = [&] {
    std::vector<int> out;
    for (std::size_t i = 0; i < stores.size(); ++i)
      if ((*stores[i])->active_self()) out.push_back(static_cast<int>(i));
    return out;
  };
  // Showing the screen closes every store.
  customize->game_object().set_active(false);
  // The off and on again gives a real change to active after the stores and images are wired, so
  // the screen's reset runs on all nine.
  customize->game_object().set_active(true);
  EXPECT_TRUE(open_stores().empty());
  for (auto* img : images) EXPECT_EQ((*img)->sprite, "normal");

  customize->OpenCustomizeStore(CustomizeCategoryType::EngineTorque);
  EXPECT_EQ(open_stores(), std::vector<int>{6});
  for (std::size_t i = 0; i < images.size(); ++i) EXPECT_EQ((*images[i])->sprite, i == 6 ? "highlight" : "normal");

  buttons.OnClick_Wheels();
  // Drops the entries made by the set-up and by opening the wheels store, leaving just the switch
  // to paint to be compared.
  log.clear();
  buttons.OnClick_Paint();
  // Comparing the whole log checks the order as well as the set: the old store must close before
  // the new one opens, and no other panel may be switched.
  EXPECT_EQ(log, (std::vector<std::string>{"close store0", "open store4"}));
  customize->OpenCustomizeStore(static_cast<CustomizeCategoryType>(12));
  EXPECT_EQ(open_stores(), std::vector<int>{4}) << "a value outside the nine does nothing";
  customize->game_object().destroy();  // the probes write to this test's log
}

TEST_F(CustomizeTest, TheMainMenuShortcutsShowTheScreenThenOpenOneStore) {
  auto& buttons = customize->game_object().add_component<CustomizeCategoryButtons>();
  customize->customizeButtons = &buttons;
  buttons.wheelsStore = &screen("wheelsStore", &customize->game_object());
  buttons.paintStore = &screen("paintStore", &customize->game_object());
  buttons.engineTorqueStore = &screen("engineTorqueStore", &customize->game_object());
  // Places the screen under the customize entry of the menu list, so the shortcut has to bring up
  // that menu as well as pick a store.
  customize->game_object().set_parent(menu->menusList[static_cast<std::size_t>(MenuNames::CUSTOMIZE_MENU)]);
  customize->game_object().set_active(true);
  menu->vehicleCustomization = customize;
  // A lambda cannot capture a fixture member by name, so the presses capture this local pointer
  // instead.
  MainMenuManager* m = menu;
  struct Case {
    std::function<void()> press;
    mw::GameObject* store;
    const char* event;
  };
  // The store pointers are copied into the table here, so the panels must already be assigned to
  // the buttons' fields.
  const Case cases[] = {{[m] { m->OnClick_CustomizeWheels(); }, buttons.wheelsStore, "GarageCustomizeWheels"},
                        {[m] { m->OnClick_CustomizePaint(); }, buttons.paintStore, "GarageCustomizePaint"},
                        {[m] { m->OnClick_CustomizeEngineTorque(); }, buttons.engineTorqueStore, "GarageCustomizeEngine"}};
  for (const Case& c : cases) {
    // Going back to the main menu before each press means the check of the current menu cannot
    // pass on what the previous case left behind.
    menu->ShowMenu(MenuNames::MAIN_MENU);
    c.press();
    EXPECT_EQ(menu->currentMenuName, MenuNames::CUSTOMIZE_MENU);
    for (auto* st : {buttons.wheelsStore, buttons.paintStore, buttons.engineTorqueStore})
      EXPECT_EQ(st->active_self(), st == c.store) << c.event;
    EXPECT_EQ(services.events.back(), (menus_test::Event{c.event, {}}));
  }
}

TEST_F(CustomizeTest, TheScreensOwnAdvertGrantsNothing) {
  // A copy, not a reference, so that the comparison at the end sees any change to the live record.
  const auto before = rec();
  customize->ShowRewardedAdd();
  EXPECT_EQ(services.shown, 1);
  EXPECT_TRUE(services.handlers.empty());
  EXPECT_EQ(services.events.back(), (menus_test::Event{"ShowRewardedAdd", {{"Positon", "Garage"}}}));
  // Completes the advert although no reward handler was registered; the record must come out equal
  // to the copy.
  services.Earn();
  EXPECT_EQ(rec(), before);
}

// ---- performance shops


class UpgradeShopTest : public CustomizeTest, public ::testing::WithParamInterface<int> {
 protected:
  UpgradeShop& make(int which, mw::Text*& stat_label);
};

// Builds one of the three shops by number. Each type has its own field for the stat label, so that
// is wired in the branch; the remaining fields are reached through the common UpgradeShop base.
// The label is handed back so the tests can read it without knowing the type.
UpgradeShop& UpgradeShopTest::make(int which, mw::Text*& stat_label) {
  UpgradeShop* s = nullptr;
  auto& t = label("stat");
  if (which == 0) {
    auto& x = shop<CustomizeSpeed>("speedStore");
    x.currentSpeedText = &t;
    s = &x;
  } else if (which == 1) {
    auto& x = shop<CustomizeEngine>("engineTorqueStore");
    x.currentEngineTorque = &t;
    s = &x;
  } else {
    auto& x = shop<CustomizeBrake>("brakesStore");
    x.currentBrakeText = &t;
    s = &x;
  }
  stat_label = &t;
  s->levelText = &label("levelText");
  s->increaseAfterUpgrade = &label("increaseAfterUpgrade");
  s->nextUpgradePrice = &label("nextUpgradePrice");
  s->upgradeButton = &world.create_object("upgradeButton");
  s->maxUpgradedButton = &world.create_object("maxUpgradedButton");
  return *s;
}

// Pointers to members let one test body read and write whichever stat the parameter selects, as in
// c.*f.level.
struct StatFields {
  std::int32_t PlayerCar::*stat;
  std::int32_t PlayerCar::*level;
  UpgradeLevel PlayerCar::*steps;
  Int32Array PlayerCar::*prices;
  Int32Array PlayerCar::*increases;
};
// Row order must match the numbers make() takes: 0 is speed, 1 is engine torque, 2 is brakes. A
// mismatch would set up one stat and open the shop of another.
const StatFields kStats[] = {
    {&PlayerCar::speed, &PlayerCar::currentSpeedLevel, &PlayerCar::maxSpeedLevel, &PlayerCar::speedUpgradePrice,
     &PlayerCar::speedUpgradeValues},
    {&PlayerCar::engineTorqueInNm, &PlayerCar::currentTorqueLevel, &PlayerCar::maxTorqueLevel, &PlayerCar::torqueUpgradePrice,
     &PlayerCar::torqueUpgradeValues},
    {&PlayerCar::brake, &PlayerCar::currentBrakeLevel, &PlayerCar::maxBrakeLevel, &PlayerCar::brakeUpgradePrice,
     &PlayerCar::brakeUpgradeValues},
};

TEST_P(UpgradeShopTest, StepsAreBoughtAtTheShownPriceUntilNoneIsLeft) {
  const StatFields& f = kStats[GetParam()];
  rec().CurrentSelectedVehicle = 1;
  PlayerCar& c = car(1);
  c.*f.steps = UpgradeLevel::Level5;
  c.*f.level = 0;
  c.*f.stat = 100;
  c.*f.prices = Int32Table{10, 20, 30, 40, 50};
  // The first increase differs from the rest so that reading the wrong entry shows up. The current
  // level is the index: level 0 offers +12 for 10. Five levels allow four purchases, so the fifth
  // price and increase go unused.
  c.*f.increases = Int32Table{12, 5, 5, 5, 5};
  mw::Text* stat = nullptr;
  auto& s = make(GetParam(), stat);
  open(s);
  EXPECT_EQ(s.levelText->text, "1 / 5");
  EXPECT_EQ(stat->text, "100");
  EXPECT_EQ(s.increaseAfterUpgrade->text, "+12");
  EXPECT_EQ(s.nextUpgradePrice->text, "10");
  EXPECT_TRUE(shown(s.upgradeButton));
  EXPECT_FALSE(shown(s.maxUpgradedButton));

  // One short of the first price of 10.
  rec().PlayerCash = 9;
  s.OnClick_Upgrade();
  EXPECT_TRUE(out_of_cash_shown());
  EXPECT_EQ(c.*f.level, 0);
  EXPECT_EQ(rec().PlayerCash, 9);

  rec().PlayerCash = 10 + 20 + 30 + 40;  // exactly the four steps
  for (int i = 0; i < 4; ++i) s.OnClick_Upgrade();
  EXPECT_EQ(rec().PlayerCash, 0);
  EXPECT_EQ(c.*f.level, 4);
  EXPECT_EQ(c.*f.stat, 100 + 12 + 5 + 5 + 5);
  EXPECT_EQ(s.levelText->text, "5 / 5");
  EXPECT_EQ(stat->text, "127");
  EXPECT_FALSE(shown(s.upgradeButton));
  EXPECT_TRUE(shown(s.maxUpgradedButton));
  EXPECT_FALSE(s.increaseAfterUpgrade->game_object().active_self());
  // The third purchase reaches level 3 and shows the price at index 3, which is 40; the fourth
  // leaves no step to price, so the text stays.
  EXPECT_EQ(s.nextUpgradePrice->text, "40") << "keeps its last text";
  EXPECT_EQ(menu->playerCashText->text, "0");
  // Reads the saved record back, to show that the purchases reached the file and not just the
  // record in memory.
  auto file = on_file();
  ASSERT_GT(file.CarsList.size(), 1u);
  auto saved = file.CarsList[1];
  EXPECT_EQ(saved.*f.level, 4);
  EXPECT_EQ(saved.*f.stat, 127);
}

TEST_P(UpgradeShopTest, NoStepsOrOneLevelShowTheMaxedMarkerAtOnce) {
  const StatFields& f = kStats[GetParam()];
  // The level is shown counting from one, so level 0 gives "1 / 0" for no steps and "1 / 1" for
  // one level; neither leaves a step to buy.
  for (UpgradeLevel m : {UpgradeLevel::Level0, UpgradeLevel::Level1}) {
    car(0).*f.steps = m;
    car(0).*f.level = 0;
    car(0).*f.prices = std::nullopt;  // never read
    mw::Text* stat = nullptr;
    auto& s = make(GetParam(), stat);
    open(s);
    EXPECT_EQ(s.levelText->text, "1 / " + std::to_string(static_cast<int>(m)));
    EXPECT_TRUE(shown(s.maxUpgradedButton));
    EXPECT_FALSE(shown(s.upgradeButton));
    // Removes this pass's shop before the next pass builds another under the same object name.
    s.game_object().destroy();
  }
}

// A save edited or damaged to hold a negative price would pay the buyer: nothing is sold for it.
TEST_P(UpgradeShopTest, ANegativePriceSellsNothing) {
  const StatFields& f = kStats[GetParam()];
  PlayerCar& c = car(0);
  c.*f.steps = UpgradeLevel::Level2;
  c.*f.level = 0;
  c.*f.stat = 100;
  c.*f.prices = Int32Table{-500, 20};
  c.*f.increases = Int32Table{5, 5};
  // A check for enough cash alone would let this through, since 10 is more than -500, and
  // subtracting the price would leave 510.
  rec().PlayerCash = 10;
  mw::Text* stat = nullptr;
  auto& s = make(GetParam(), stat);
  open(s);
  s.OnClick_Upgrade();
  EXPECT_EQ(rec().PlayerCash, 10);
  EXPECT_EQ(c.*f.level, 0);
  EXPECT_EQ(c.*f.stat, 100);
  EXPECT_TRUE(logged("price -500 is negative"));
}

// The values index kStats and select the branch in make(), so a new shop needs an entry in all
// three places.
INSTANTIATE_TEST_SUITE_P(Shops, UpgradeShopTest, ::testing::Values(0, 1, 2));

TEST_F(CustomizeTest, AShopForAVehicleOutsideTheListShowsNothingAndLogs) {
  rec().CurrentSelectedVehicle = 99;
  auto& s = shop<CustomizeSpeed>("speedStore");
  s.levelText = &label("levelText");
  // A marker text: if the refresh wrote anything to the label, the marker would be gone.
  s.levelText->text = "untouched";
  open(s);
  s.OnClick_Upgrade();
  EXPECT_EQ(s.levelText->text, "untouched");
  EXPECT_TRUE(logged("vehicle 99 is outside the vehicle list"));
}

}  // namespace
