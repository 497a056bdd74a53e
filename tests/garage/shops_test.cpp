// The geometry, colour and wheel shops on the garage's display vehicle.
#include "garage/CustomizeAxle.h"
#include "garage/CustomizeColor.h"
#include "garage/CustomizeWheel.h"
#include "garage/VehicleCustomizationMenu.h"
#include "garage/VehicleMenuManager.h"
#include "garage_fixture.h"
#include "platform/render/render.h"
#include "look/LoadVehicleCustomization.h"

namespace {

using namespace garage_test;

class ShopTest : public CustomizeWorld {
 protected:
  // The range is set before the callers attach their listeners, so a value moved by the new range
  // reaches no shop.
  mw::Slider& slider(const std::string& name, float lo, float hi) {
    auto& s = control<mw::Slider>(name);
    s.set_range(lo, hi);
    return s;
  }
};

// ---- camber and suspension

class AxleTest : public ShopTest {
 protected:
  // Builds the camber shop the way a scene would wire it. The listeners drop the value they are
  // given, because the shop reads the slider itself. Activate the shop after this call: opening it
  // fills these sliders and labels.
  CustomizeCamber& camber() {
    auto& s = shop<CustomizeCamber>("camberStore");
    s.frontCamber = &slider("frontCamber", -5, 5);
    s.rearCamber = &slider("rearCamber", -5, 5);
    s.frontCamber->on_value_changed.add_listener([&s](float) { s.SetFrontCambersBySlider(s.frontCamber); });
    s.rearCamber->on_value_changed.add_listener([&s](float) { s.SetRearCambersBySlider(s.rearCamber); });
    wire(s);
    return s;
  }
  // These sliders count tenths: 1 to 5 on the slider stands for a suspension distance of 0.1 to
  // 0.5.
  CustomizeSuspension& suspension() {
    auto& s = shop<CustomizeSuspension>("suspensionStore");
    s.frontSuspension = &slider("frontSuspension", 1, 5);
    s.rearSuspension = &slider("rearSuspension", 1, 5);
    s.frontSuspension->on_value_changed.add_listener([&s](float) { s.SetFrontSuspensionBySlider(s.frontSuspension); });
    s.rearSuspension->on_value_changed.add_listener([&s](float) { s.SetRearSuspensionBySlider(s.rearSuspension); });
    wire(s);
    return s;
  }
  void wire(AxleShop& s) {
    s.freeUnlock = &world.create_object("freeUnlock");
    s.unlockWithCoins = &world.create_object("unlockWithCoins");
    s.buyCoinText = &label("buyCoinText");
  }
  // The two save buttons come and go together: cash and a watched advert.
  bool cash_button(const AxleShop& s) const {
    EXPECT_EQ(shown(s.freeUnlock), shown(s.unlockWithCoins)) << "the advert button goes with the cash button";
    return shown(s.unlockWithCoins);
  }
};

TEST_F(AxleTest, TheSlidersPreviewAtOnceAndOnlyANewSettingOffersToBeSaved) {
  PlayerCar& c = car(0);
  c.currentFrontCamber = -1.5f;
  c.currentRearCamber = 0.25f;
  c.defaultFrontCamber = -2.0f;
  c.defaultRearCamber = 0.5f;
  // The vehicle is brought to the saved camber first, so that the shop opens on a setting that
  // counts as already saved.
  active()->set_front_camber(-1.5f);
  active()->set_rear_camber(0.25f);
  auto& s = camber();
  s.game_object().set_active(true);
  EXPECT_EQ(s.frontCamber->value(), -1.5f);
  EXPECT_EQ(s.rearCamberValue, 0.25f);
  EXPECT_EQ(s.buyCoinText->text, "100");

  s.frontCamber->set_value(3.0f);
  EXPECT_TRUE(shown(s.freeUnlock));
  EXPECT_EQ(active()->front_left_wheel()->camber_angle, 3.0f);
  EXPECT_EQ(active()->front_right_wheel()->camber_angle, 3.0f);
  EXPECT_TRUE(cash_button(s));
  // The save buttons hide in two situations: both axles match the saved pair, or both match the
  // designer pair. Here the axles are at -1.5 and 0.25, the saved pair. Moving just the front to
  // -2.0 matches neither pair, since the rear is still 0.25 and not 0.5.
  s.frontCamber->set_value(-1.5f);  // exactly the saved value
  EXPECT_FALSE(cash_button(s));
  s.frontCamber->set_value(-2.0f);
  EXPECT_TRUE(cash_button(s)) << "only one of the two is the designer value";
  s.rearCamber->set_value(0.5f);  // both at the designer values: hidden, nothing saved
  EXPECT_FALSE(cash_button(s));
  EXPECT_FALSE(shown(s.freeUnlock));
  EXPECT_EQ(c.currentFrontCamber, -1.5f);
  EXPECT_EQ(c.currentRearCamber, 0.25f);
  EXPECT_EQ(active()->rear_left_wheel()->camber_angle, 0.5f);
}

TEST_F(AxleTest, SavingCostsTheFeeEveryTimeOrAWatchedAdvert) {
  auto& s = camber();
  s.game_object().set_active(true);
  struct Case {
    int cash;
    bool saved;
  };
  float angle = 1.0f;
  // The fee is 100, so 99 is one short, 100 is just enough and leaves 0, and 250 leaves 150.
  for (Case k : {Case{99, false}, Case{100, true}, Case{250, true}}) {
    SCOPED_TRACE(k.cash);
    // Closes the out-of-cash pop-up of the round before, which would otherwise still be open when
    // the next round checks for it.
    menu->CloseSubMenu();
    rec().PlayerCash = k.cash;
    // The angle moves on each round (1.5, 2.0, 2.5) so that it differs from the saved one; a
    // setting equal to the saved one would hide the buttons whether or not the purchase worked.
    angle += 0.5f;
    s.frontCamber->set_value(angle);
    const float before = car(0).currentFrontCamber;
    s.OnClick_UnlockWithCash();
    EXPECT_EQ(out_of_cash_shown(), !k.saved);
    EXPECT_EQ(car(0).currentFrontCamber, k.saved ? angle : before);
    EXPECT_EQ(rec().PlayerCash, k.saved ? k.cash - 100 : k.cash);
    EXPECT_EQ(cash_button(s), !k.saved);
    EXPECT_EQ(active()->front_left_wheel()->camber_angle, angle) << "the preview stays";
  }
  // Read back from the save file, because a purchase that changed just the record in memory would
  // be lost at the next start.
  auto file = on_file();
  ASSERT_GT(file.CarsList.size(), 0u);
  EXPECT_EQ(file.CarsList[0].currentFrontCamber, angle);
  rec().PlayerCash = 0;
  s.rearCamber->set_value(-3.0f);
  s.UnlockCurrentCamberByAd();
  EXPECT_EQ(services.shown, 1);
  // The reward stores what the sliders show when it arrives, not what they showed when the advert
  // was asked for: -4 is saved and -3 is not.
  s.rearCamber->set_value(-4.0f);  // previewed when the reward arrives
  services.Earn();
  EXPECT_EQ(car(0).currentRearCamber, -4.0f);
  EXPECT_EQ(rec().PlayerCash, 0);
  auto after_ad = on_file();
  ASSERT_GT(after_ad.CarsList.size(), 0u);
  EXPECT_EQ(after_ad.CarsList[0].currentRearCamber, -4.0f);
}

TEST_F(AxleTest, SuspensionSlidersCountTenthsAndResetGoesBackToTheDesignerValues) {
  PlayerCar& c = car(0);
  c.defaultFrontSuspension = 0.2f;
  c.defaultRearSuspension = 0.3f;
  c.currentFrontSuspension = c.currentRearSuspension = 0.4f;
  // The vehicle and the record differ on purpose, 0.2 against 0.4. The slider opening at 2.0 shows
  // that the shop starts from the vehicle as it stands.
  active()->set_front_suspension(0.2f);
  active()->set_rear_suspension(0.9f);  // beyond the slider's 0.5: its end
  auto& s = suspension();
  s.game_object().set_active(true);
  EXPECT_EQ(s.frontSuspension->value(), 2.0f);
  EXPECT_EQ(s.frontSuspensionValue, 0.2f);
  EXPECT_EQ(s.rearSuspension->value(), 5.0f);
  EXPECT_EQ(s.rearSuspensionValue, 0.5f);
  // Opening does more than limit the display: 0.9 would be 9 on the slider, which ends at 5, and
  // the wheel itself is brought to 0.5.
  EXPECT_FLOAT_EQ(active()->rear_left_wheel()->suspension_distance(), 0.5f);

  rec().PlayerCash = 0;
  // One reset has to reach four places: the record, the save file, the wheels and the sliders. A
  // slider left behind would offer the old setting for sale again.
  s.OnClick_Reset();
  EXPECT_EQ(c.currentFrontSuspension, 0.2f);
  EXPECT_EQ(c.currentRearSuspension, 0.3f);
  auto file = on_file();
  ASSERT_GT(file.CarsList.size(), 0u);
  EXPECT_EQ(file.CarsList[0].currentRearSuspension, 0.3f);
  EXPECT_FLOAT_EQ(active()->front_left_wheel()->suspension_distance(), 0.2f);
  EXPECT_FLOAT_EQ(active()->rear_left_wheel()->suspension_distance(), 0.3f);
  EXPECT_EQ(s.rearSuspension->value(), 3.0f);
  // Compared exactly: turning 3.0 on the slider back into a distance must give the same float as
  // the stored designer value.
  EXPECT_EQ(s.rearSuspensionValue, 0.3f);
  EXPECT_FALSE(cash_button(s));
  EXPECT_EQ(rec().PlayerCash, 0) << "reset is free";

  // A new setting, saved for a watched advert: no cash taken, both buttons gone.
  s.frontSuspension->set_value(4.0f);
  ASSERT_TRUE(shown(s.freeUnlock));
  s.UnlockCurrentSuspensionByAd();
  services.Earn();
  EXPECT_EQ(c.currentFrontSuspension, 0.4f);
  EXPECT_EQ(on_file().CarsList[0].currentFrontSuspension, 0.4f);
  EXPECT_EQ(rec().PlayerCash, 0);
  EXPECT_FALSE(cash_button(s));
}

// ---- colours

class ColorTest : public ShopTest {
 protected:
  template <typename T>
  T& colour_shop(const std::string& name) {
    auto& s = shop<T>(name);
    s.colorPicker = &control<mw::ColorPicker>("colorPicker");
    s.colorPicker->on_value_changed.add_listener([&s](mw::Color) { s.OnChangeColor(); });
    s.selectedButton = &world.create_object("selectedButton");
    s.buyButton = &control<mw::Button>("buyButton");
    s.buyWithAdButton = &control<mw::Button>("buyWithAdButton");
    s.buyPrice = &label("buyPrice");
    return s;
  }
  // True when both buttons are up; false also covers the case of a single one showing.
  static bool buy_shown(const ColorShop& s) {
    return s.buyButton->game_object().active_self() && s.buyWithAdButton->game_object().active_self();
  }
};

TEST_F(ColorTest, ColoursCompareOnEightBitChannelsAndBuyingStoresTheString) {
  car(0).bodyColor = "FF8000";
  auto& s = colour_shop<CustomizePaint>("paintStore");
  s.game_object().set_active(true);
  EXPECT_TRUE(shown(s.selectedButton));
  EXPECT_FALSE(buy_shown(s));
  auto* loader = active()->game_object().get_component<LoadVehicleCustomization>();
  ASSERT_NE(loader, nullptr);
  EXPECT_EQ(active()->body_mesh()->material.color, (mw::Color{1, 128 / 255.0f, 0, 1}));

  struct Case {
    mw::Color c;
    bool bought;
  };
  // A picked colour counts as bought when its red, green and blue round to the stored bytes. 0.5 *
  // 255 is 127.5, which rounds to 128, hex 80, so it matches FF8000; 0.52 gives about 133 and does
  // not. Alpha is left out, as the string has no place for it.
  for (Case k : {Case{{0, 0, 1, 1}, false}, Case{{1, 128 / 255.0f, 0, 0.2f}, true}, Case{{1, 0.5f, 0, 1}, true},
                 Case{{1, 0.52f, 0, 1}, false}}) {
    s.colorPicker->set_color(k.c);
    EXPECT_EQ(shown(s.selectedButton), k.bought);
    EXPECT_EQ(buy_shown(s), !k.bought);
    // The car shows the picked colour unrounded and with its alpha; the reduction to bytes
    // concerns the comparison and the stored string.
    EXPECT_EQ(active()->body_mesh()->material.color, k.c) << "previewed at once";
  }
  rec().PlayerCash = 99;
  s.colorPicker->set_color({1, 0.5f, 0.25f, 1});
  s.OnClick_UnlockWithCash();
  EXPECT_TRUE(out_of_cash_shown());
  EXPECT_EQ(car(0).bodyColor, "FF8000");
  rec().PlayerCash = 100;
  // The picker passes over the owned colour before it ends on green, so the purchase must take the
  // last colour picked.
  s.colorPicker->set_color({1, 0.5f, 0, 1});
  s.colorPicker->set_color({0, 1, 0, 1});
  s.OnClick_UnlockWithCash();
  EXPECT_EQ(car(0).bodyColor, "00FF00");
  EXPECT_EQ(rec().PlayerCash, 0);
  EXPECT_TRUE(shown(s.selectedButton));
  auto file = on_file();
  ASSERT_GT(file.CarsList.size(), 0u);
  EXPECT_EQ(file.CarsList[0].bodyColor, "00FF00");
}

TEST_F(ColorTest, EachShopSwitchesItsPartOfTheCarWhileOpen) {
  car(0).smokeColor = "00FF00";
  car(0).headlightColor = "0000FF";
  // The engine has to be off before any shop opens, or the checks below could not tell that the
  // shop started it.
  ASSERT_FALSE(active()->engine_running());
  auto& paint = colour_shop<CustomizePaint>("paintStore");
  paint.game_object().set_active(true);
  EXPECT_TRUE(active()->engine_running());
  paint.game_object().set_active(false);
  EXPECT_FALSE(active()->engine_running());

  auto& lights = colour_shop<CustomizeHeadlightColor>("headlightColorStore");
  lights.game_object().set_active(true);
  EXPECT_TRUE(active()->lights()->low_beam());
  EXPECT_TRUE(active()->lights()->high_beam());
  EXPECT_EQ(active()->lights()->headlight_color(), (mw::Color{0, 0, 1, 1}));
  lights.game_object().set_active(false);
  EXPECT_FALSE(active()->lights()->low_beam());
  EXPECT_FALSE(active()->lights()->high_beam());

  auto& smoke = colour_shop<CustomizeSmokeColor>("wheelSmokeColorStore");
  smoke.game_object().set_active(true);
  // The smoke shop switches two things, the smoke effect and the engine, and must put both back
  // when it closes.
  EXPECT_TRUE(active()->smoke()->enabled());
  EXPECT_TRUE(active()->engine_running());
  EXPECT_EQ(active()->smoke()->color(0), mw::Color::green());
  smoke.colorPicker->set_color({1, 0, 0, 1});
  EXPECT_EQ(active()->smoke()->color(0), mw::Color::red());
  smoke.game_object().set_active(false);
  EXPECT_FALSE(active()->smoke()->enabled());
  EXPECT_FALSE(active()->engine_running());
  EXPECT_EQ(car(0).smokeColor, "00FF00") << "previews are not saved";
}

// ---- wheels

class WheelTest : public ShopTest {
 protected:
  CustomizeWheel& wheels() {
    auto& s = shop<CustomizeWheel>("wheelsStore");
    s.selectButton = &control<mw::Button>("selectButton");
    s.selectedButton = &world.create_object("selectedButton");
    s.buyButton = &control<mw::Button>("buyButton");
    s.buyWithAdButton = &control<mw::Button>("buyWithAdButton");
    s.lockImage = &world.create_object("lockImage");
    s.buyPrice = &label("buyPrice");
    return s;
  }
  std::string fitted() { return active()->front_left_wheel()->model; }
  // The catalogue is read with the same 0-based index as the record's wheel list, not with the ID,
  // which starts at 1.
  std::string model(int i) { return catalogue->wheels[static_cast<std::size_t>(i)].name; }
  static bool on(const mw::Component* c) { return c->game_object().active_self(); }
};

TEST_F(WheelTest, BrowsingWrapsAndFitsEverySetLockedOrNot) {
  // The wrap below depends on this count: one step back from index 0 lands on 3, the last of four.
  ASSERT_EQ(car(0).wheels.size(), 4u);
  auto& s = wheels();
  s.game_object().set_active(true);
  EXPECT_EQ(s.maxWheels, 4);
  EXPECT_EQ(s.currentlySelectedWeel, 0);
  s.OnClick_PreviousWheel();
  EXPECT_EQ(s.currentlySelectedWeel, 3);
  EXPECT_EQ(fitted(), model(3));
  // A locked set shows the lock and both ways to buy it, and neither of the two select controls.
  // It is still fitted, so the player sees it before paying.
  EXPECT_TRUE(shown(s.lockImage));
  EXPECT_TRUE(on(s.buyButton) && on(s.buyWithAdButton));
  EXPECT_FALSE(on(s.selectButton) || shown(s.selectedButton));
  EXPECT_EQ(s.buyPrice->text, std::to_string(car(0).wheels[3].UnlockPrice));
  s.OnClick_NextWheel();
  EXPECT_EQ(s.currentlySelectedWeel, 0);
  EXPECT_EQ(fitted(), model(0));
  EXPECT_TRUE(shown(s.selectedButton));
  // Closing on a locked set leaves it on the car; the record keeps the chosen one.
  s.OnClick_NextWheel();
  s.game_object().set_active(false);
  EXPECT_EQ(fitted(), model(1));
  EXPECT_EQ(car(0).currentlySelectedWheel, 0);
}

TEST_F(WheelTest, BuyingUnlocksWithoutChoosingAndSelectMarksTheChosenSet) {
  auto& s = wheels();
  s.game_object().set_active(true);
  s.OnClick_NextWheel();  // set 2 (index 1, ID 2)
  const int price = car(0).wheels[1].UnlockPrice;
  rec().PlayerCash = price - 1;
  s.OnClick_UnlockWheelByCash();
  EXPECT_TRUE(out_of_cash_shown());
  EXPECT_TRUE(car(0).wheels[1].isLocked);
  // Exactly the price is enough. Buying clears the lock and takes the cash but does not choose the
  // set, so the select button appears and the chosen mark stays away.
  rec().PlayerCash = price;
  s.OnClick_UnlockWheelByCash();
  EXPECT_FALSE(car(0).wheels[1].isLocked);
  EXPECT_EQ(rec().PlayerCash, 0);
  EXPECT_TRUE(on(s.selectButton));
  EXPECT_FALSE(shown(s.selectedButton));
  // Choosing stores the 0-based index, 1 here, although the set's ID is 2, and writes it to the
  // save file.
  s.OnClick_Select();
  EXPECT_EQ(car(0).currentlySelectedWheel, 1);
  EXPECT_TRUE(shown(s.selectedButton));
  auto file = on_file();
  ASSERT_GT(file.CarsList.size(), 0u);
  EXPECT_EQ(file.CarsList[0].currentlySelectedWheel, 1);
  s.OnClick_PreviousWheel();  // set 1: unlocked, not chosen
  EXPECT_TRUE(on(s.selectButton));
  EXPECT_FALSE(shown(s.selectedButton));
  // The advert unlocks the set browsed when the reward arrives, for free.
  s.OnClick_PreviousWheel();
  // Going back from index 1 passed 0 and wrapped to 3, which is still locked. The cash is 0 by
  // now, so the unlock cannot have been paid for.
  s.UnlockCurrentWheelByAd();
  services.Earn();
  EXPECT_FALSE(car(0).wheels[3].isLocked);
  EXPECT_EQ(rec().PlayerCash, 0);
}

TEST_F(WheelTest, TheSetCountIsTakenForTheVehicleBeingCustomizedAndIndexesAreChecked) {
  auto& s = wheels();
  // The shop is opened once on the first car, with its four sets, so that a count kept from that
  // opening would show up below.
  s.game_object().set_active(true);
  s.game_object().set_active(false);
  car(1).wheels.Clear();
  car(1).wheels.push_back({1, 0, false});
  car(1).wheels.push_back({2, 10, true});
  rec().CurrentSelectedVehicle = 1;
  s.game_object().set_active(true);
  EXPECT_EQ(s.maxWheels, 2);
  // With two sets, two steps lead back to index 0. A stale count of four would lead to index 2,
  // past the end of this car's list.
  s.OnClick_NextWheel();
  s.OnClick_NextWheel();
  EXPECT_EQ(s.currentlySelectedWeel, 0);
  // A chosen set outside the list is never read.
  car(1).currentlySelectedWheel = 7;
  // The chosen set is looked up when the shop opens, so it takes a reopening for the bad index to
  // be noticed.
  s.game_object().set_active(false);
  s.game_object().set_active(true);
  EXPECT_TRUE(logged("wheel set 7 is outside"));
  // With no valid set in view, selecting does nothing, and the bad index stays in the record as it
  // was.
  s.OnClick_Select();
  EXPECT_EQ(car(1).currentlySelectedWheel, 7);
}

}  // namespace
