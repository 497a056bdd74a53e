// The settings pop-up: the four control options, the sound toggle and its volume, and the
// quality change one second of real time later (also with the game's time stopped, and
// cancelled by closing).
#include <sstream>

#include "menu_fixture.h"
#include "menus/ControlCheck.h"
#include "menus/MessageSettings.h"
#include "menus/SettingMenuManger.h"
#include "platform/audio/audio.h"
#include "platform/audio/mixer.h"
#include "platform/core/input.h"
#include "platform/ui/script.h"
#include "platform/ui/ui_driver.h"
#include "platform/vehicle/driving_input.h"
#include "platform/vehicle/vehicle.h"
#include "state/preference_keys.h"
#include "state/record_settings.h"

namespace {
using namespace menus_test;

// Drives the settings panel inside a test world and checks four places a change can land: the
// panel's own widgets, the player record in memory, the saved file and the platform services such
// as mixer, vehicle registry and quality level. panel() builds the object while inactive, so a
// test can first prepare the record or preferences and then activate it, which is when the panel
// reads them. Toggles are wired to the panel's methods, so setting one runs the same path as a
// tap. seconds() steps frames to let the delayed quality change ripen. ControlCheckRun, further
// down, opens the same panel and plays text scripts against its control check, comparing snapshots
// of the printed readings.
class SettingsTest : public MenuWorld {
 protected:
  // The panel as the scene builds it: inactive, its pictures, toggles and dialog set.
  SettingMenuManger& panel(bool withQuality = true) {
    auto& o = screen("SETTING_MENU");
    auto& p = o.add_component<SettingMenuManger>();
    auto image = [&](const char* name) { return &world.create_object(name, &o).add_component<mw::Image>(); };
    p.buttons = image("buttons");
    p.Tilt = image("Tilt");
    p.Steering = image("Steering");
    p.Joystick = image("Joystick");
    p.buttonsSprite = {"buttons-off", "buttons-on"};
    p.TiltSprite = {"tilt-off", "tilt-on"};
    p.SteeringSprite = {"steering-off", "steering-on"};
    p.joystickSprite = {"joystick-off", "joystick-on"};
    p.toggleSound = &world.create_object("toggleSound", &o).add_component<mw::Toggle>();
    // The listener keeps a reference to the component, which holds because the toggle is a child
    // of the same object and goes away with it. Without this wiring set_is_on would flip the
    // toggle and nothing would reach the panel.
    p.toggleSound->on_value_changed.add_listener([&p](bool) { p.ToggleSound(); });
    // With false the panel's toggleQuality is left as the component was constructed, which is how
    // a scene lacking that control is imitated; the dialog objects are still made.
    if (withQuality) {
      p.toggleQuality = &world.create_object("toggleQuality", &o).add_component<mw::Toggle>();
      p.toggleQuality->on_value_changed.add_listener([&p](bool) { p.ToggleQuality(); });
    }
    p.qualityDialog = &world.create_object("qualityDialog", &o);
    p.highQualityWarning = &world.create_object("highQualityWarning", p.qualityDialog);
    return p;
  }
  std::vector<std::string> pictures(SettingMenuManger& p) {
    // The order matches the control indices 0 to 3, so position i of an expected list is the
    // picture of control i.
    return {p.buttons->sprite, p.Tilt->sprite, p.Steering->sprite, p.Joystick->sprite};
  }
  void seconds(double s) {
    // Steps of 0.1 s; adding 0.5 before the cast rounds to the nearest count, so 0.8 gives 8
    // frames and 0.3 gives 3 even if the product falls a hair short of a whole number.
    for (int i = 0; i < static_cast<int>(s * 10 + 0.5); ++i) frame(std::nullopt, 0.1f);
  }
};

TEST_F(SettingsTest, OpeningReappliesTheStoredControlPostsItAndSaves) {
  rec().SelectedControl = 3;
  rec().isSoundOn = false;
  // High quality is stored while the app still runs at level 2, so an opening that treated the
  // stored value as a change would show up below as the dialog or as another level.
  rec().isHighQuality = true;
  rec().xpoints = 77;  // in memory only, until the panel saves
  auto& p = panel();
  p.game_object().set_active(true);
  EXPECT_EQ(pictures(p), (std::vector<std::string>{"buttons-off", "tilt-off", "steering-off", "joystick-on"}));
  EXPECT_EQ(services.events, (std::vector<Event>{{"ChangeController", {{"ControllerType", "Joystick"}}}}));
  // Only the record in memory was given 77, so finding it on file proves that opening wrote the
  // whole record, not just the control.
  EXPECT_EQ(on_file().xpoints, 77);
  EXPECT_FALSE(p.toggleSound->is_on());
  EXPECT_TRUE(p.toggleQuality->is_on());
  EXPECT_FALSE(shown(p.qualityDialog));  // showing the stored value is not a change
  // Longer than the one-second delay, so a change wrongly started by opening would have landed by
  // now.
  seconds(1.5);
  EXPECT_EQ(app->quality_level(), 2);  // untouched
}

TEST_F(SettingsTest, EachControlOptionShowsOnlyItsPictureChosen) {
  struct Case {
    int index;
    mw::MobileControlKind kind;
    const char* name;
    std::vector<std::string> pictures;
  };
  const Case cases[] = {
      {0, mw::MobileControlKind::TouchScreen, "Buttons", {"buttons-on", "tilt-off", "steering-off", "joystick-off"}},
      {1, mw::MobileControlKind::Gyro, "Tilt", {"buttons-off", "tilt-on", "steering-off", "joystick-off"}},
      {2, mw::MobileControlKind::SteeringWheel, "Steering", {"buttons-off", "tilt-off", "steering-on", "joystick-off"}},
      {3, mw::MobileControlKind::Joystick, "Joystick", {"buttons-off", "tilt-off", "steering-off", "joystick-on"}},
  };
  auto& p = panel();
  p.game_object().set_active(true);
  // Opening applies the stored control, so the cases need a different starting picture. From the
  // joystick, case 0 must both light its own picture and clear another; each later case then
  // clears the one before it.
  p.ChangeController(3);  // the joystick first: choosing another clears it
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Drops the event of the previous choice, and in the first round also those from opening and
    // from the joystick, so the comparison below sees exactly one post per choice.
    services.events.clear();
    p.ChangeController(c.index);
    EXPECT_EQ(pictures(p), c.pictures);
    EXPECT_EQ(mw::VehicleRegistry::of(world).control_kind(), c.kind);
    EXPECT_EQ(rec().SelectedControl, c.index);
    EXPECT_EQ(on_file().SelectedControl, c.index);
    EXPECT_EQ(services.events, (std::vector<Event>{{"ChangeController", {{"ControllerType", c.name}}}}));
  }
}

TEST_F(SettingsTest, AControlValueOutsideTheFourChangesNothingButTheSave) {
  auto& p = panel();
  p.game_object().set_active(true);
  // Tilt, not the zero value, is the starting choice: a bad index that fell back to 0 would then
  // be visible in the picture, the record and the control kind.
  p.ChangeController(1);
  const auto before = pictures(p);
  services.events.clear();
  // A marker held in memory only. It reaches the file through the out-of-range calls, which shows
  // that they still save although they choose nothing.
  rec().xpoints = 5;
  p.ChangeController(4);
  // The range is checked at both ends: 4 is the first index past the last control and -1 the first
  // below zero.
  p.ChangeController(-1);
  EXPECT_EQ(pictures(p), before);
  EXPECT_EQ(rec().SelectedControl, 1);
  EXPECT_EQ(mw::VehicleRegistry::of(world).control_kind(), mw::MobileControlKind::Gyro);
  EXPECT_TRUE(services.events.empty());
  EXPECT_EQ(on_file().xpoints, 5);
  EXPECT_TRUE(logged("control kind 4 is outside 0..3"));
}

TEST_F(SettingsTest, TheQualityChangeLandsOneRealSecondLater) {
  struct Case {
    bool on;
    int level;
    float timeScale;
  };
  // The order matters: the second case leaves level 1 behind, so the third has to really raise it
  // to 5 again, this time with game time stopped. A delay counted in scaled time would never end
  // there.
  const Case cases[] = {{true, 5, 1.0f}, {false, 1, 1.0f}, {true, 5, 0.0f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.on) + " at time scale " + std::to_string(c.timeScale));
    // The record starts as the opposite of the wanted value, so the panel opens with the toggle
    // that way and set_is_on below is a real change.
    rec().isHighQuality = !c.on;
    auto& p = panel();
    p.game_object().set_active(true);
    // Set only after the panel is open, so just the waiting period runs under the case's time
    // scale.
    world.set_time_scale(c.timeScale);
    p.toggleQuality->set_is_on(c.on);
    EXPECT_TRUE(shown(p.qualityDialog));
    // The dialog appears for both directions, the warning inside it only when quality is being
    // switched on.
    EXPECT_EQ(shown(p.highQualityWarning), c.on);
    // Eight frames of 0.1 s: still short of the second, so the record must hold the old value and
    // the dialog must stay up. The next three frames bring the total to 1.1 s, past the limit
    // without depending on rounding at exactly 1.0.
    seconds(0.8);
    EXPECT_EQ(rec().isHighQuality, !c.on);
    EXPECT_TRUE(shown(p.qualityDialog));
    seconds(0.3);
    EXPECT_EQ(app->quality_level(), c.level);
    EXPECT_FALSE(shown(p.qualityDialog));
    EXPECT_EQ(rec().isHighQuality, c.on);
    EXPECT_EQ(on_file().isHighQuality, c.on);
    // Time scale belongs to the world, not to the panel, so it is put back before the next case
    // opens its own panel; the old panel is destroyed so that two never exist together.
    world.set_time_scale(1);
    p.game_object().destroy();
  }
}

TEST_F(SettingsTest, ClosingThePanelWithinTheSecondAppliesAndStoresNothing) {
  auto& p = panel();
  p.game_object().set_active(true);
  p.toggleQuality->set_is_on(true);
  seconds(0.5);
  p.game_object().set_active(false);
  // Together with the 0.5 s before closing this makes 1.5 s, so a countdown that survived the
  // closing would have fired.
  seconds(1.0);
  EXPECT_EQ(app->quality_level(), 2);
  EXPECT_FALSE(rec().isHighQuality);
  EXPECT_FALSE(on_file().isHighQuality);
  p.game_object().set_active(true);
  EXPECT_FALSE(p.toggleQuality->is_on());  // the stored value again
}

TEST_F(SettingsTest, TheSoundToggleSetsTheVolumeAtOnceAndStoresIt) {
  auto& p = panel();
  p.game_object().set_active(true);
  // The toggle must start on, or the first set_is_on(false) would be no change and would test
  // nothing.
  ASSERT_TRUE(p.toggleSound->is_on());
  p.toggleSound->set_is_on(false);
  EXPECT_EQ(mw::audio(world).global_volume(), 0.0f);
  EXPECT_FALSE(on_file().isSoundOn);
  p.toggleSound->set_is_on(true);
  EXPECT_EQ(mw::audio(world).global_volume(), 1.0f);
  EXPECT_TRUE(on_file().isSoundOn);
}

// The volume slider, driven by name: the mixer's master volume follows at once, the
// preferences keep it (the save record only the sound on or off), the SOUND toggle still
// mutes everything, and the panel opens on the kept value.
TEST_F(SettingsTest, TheVolumeSliderScalesTheMixerAndIsAPreference) {
  auto& p = panel();
  p.game_object().set_active(true);
  mw::UiDriver ui{world};
  EXPECT_EQ(ui.label("soundVolumeValue").value(), "100%") << "a new player hears everything";
  EXPECT_EQ(mw::audio(world).mixer().master_volume(), 1.0f);
  ASSERT_TRUE(ui.set_slider("soundVolume", 40).ok());
  // The fallback of -1 cannot be mistaken for a volume, so a missing key fails here. The
  // preference is a whole number of percent, and the mixer gets it divided by 100: 40 becomes 0.4.
  EXPECT_EQ(app->prefs().get_int(kVolumeKey, -1), 40);
  EXPECT_FLOAT_EQ(mw::audio(world).mixer().master_volume(), 0.4f);
  EXPECT_EQ(ui.label("soundVolumeValue").value(), "40%");
  p.toggleSound->set_is_on(false);
  // Two separate gains are involved: the toggle drives the global volume between 0 and 1, the
  // slider drives the mixer's master volume. Muting therefore does not lose the 40%.
  EXPECT_EQ(mw::audio(world).global_volume(), 0.0f) << "off mutes whatever the volume";
  p.toggleSound->set_is_on(true);
  EXPECT_EQ(mw::audio(world).global_volume(), 1.0f);
  EXPECT_FLOAT_EQ(mw::audio(world).mixer().master_volume(), 0.4f) << "and on again keeps the volume";
  p.game_object().set_active(false);
  // Moves the mixer away from the kept value while the panel is closed, so the 40% seen after
  // reopening can only come from the preference and not from reading the mixer back.
  mw::audio(world).mixer().set_master_volume(1);
  p.game_object().set_active(true);
  EXPECT_EQ(ui.label("soundVolumeValue").value(), "40%");
  EXPECT_FLOAT_EQ(world.find("soundVolume")->get_component<mw::Slider>()->value(), 40);
  record_settings::apply_sound(world, true);  // as a launch applies the record
  EXPECT_FLOAT_EQ(mw::audio(world).mixer().master_volume(), 0.4f);
}

TEST_F(SettingsTest, MessagesStayLongerIsAPreferenceNotPartOfTheSave) {
  // Set before the panel opens, since the toggle has to pick the stored value up on opening.
  app->prefs().set_int("LongMessages", 1);
  auto& p = panel();
  p.game_object().set_active(true);
  ASSERT_NE(MessageSettings::of(world), nullptr);
  auto* toggle = MessageSettings::of(world)->toggleLongMessages;
  ASSERT_NE(toggle, nullptr);
  EXPECT_EQ(toggle->game_object().name(), "toggleLongMessages");
  EXPECT_TRUE(toggle->is_on());  // shows the stored preference
  // A copy of the saved record from before the change, to compare with the file afterwards.
  const auto saved = on_file();
  toggle->set_is_on(false);
  EXPECT_EQ(app->prefs().get_int("LongMessages", -1), 0);
  EXPECT_EQ(on_file().isSoundOn, saved.isSoundOn);
  EXPECT_EQ(on_file().SelectedControl, saved.SelectedControl);
}

TEST_F(SettingsTest, ShowTipsAgainClearsTheLearntTipsAndNothingElse) {
  // Marks every tip as learnt. The button must write 0 to each key; the fallback of -1 in the
  // check below tells a written 0 from a key that was removed.
  for (const char* key : MessageSettings::kTipKeys) app->prefs().set_int(key, 1);
  app->prefs().set_int("LongMessages", 1);
  auto& p = panel();
  p.game_object().set_active(true);
  ASSERT_NE(MessageSettings::of(world), nullptr);
  auto* button = MessageSettings::of(world)->showTipsAgain;
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(button->game_object().name(), "showTipsAgain");
  ASSERT_TRUE(button->click());
  for (const char* key : MessageSettings::kTipKeys) EXPECT_EQ(app->prefs().get_int(key, -1), 0) << key;
  EXPECT_EQ(app->prefs().get_int("LongMessages", -1), 1);
}

TEST_F(SettingsTest, TheControlCheckShowsScriptedInputLiveAndTwoDevicesSteering) {
  rec().SelectedControl = 2;
  auto& p = panel();
  p.game_object().set_active(true);
  ASSERT_NE(ControlCheck::of(world), nullptr);
  auto& check = *ControlCheck::of(world);
  EXPECT_EQ(check.controlCheckButton->game_object().name(), "controlCheckButton");
  ASSERT_TRUE(check.controlCheckButton->click());
  auto& in = world.input();
  in.set_key(mw::Key::Right, true);
  in.set_key(mw::Key::Q, true);
  frame();
  // A reference, not a copy: the later checks read the same string after more frames, so they see
  // the readings as they are updated.
  const auto& text = check.readings->text;
  EXPECT_NE(text.find("Control kind: steering wheel"), std::string::npos) << text;
  EXPECT_NE(text.find("keyboard         steer +1.00  throttle 0.00  brake 0.00  handbrake off  blinker left"),
            std::string::npos)
      << text;
  // One device steering is the normal case, so the note must be absent until a second one joins.
  EXPECT_EQ(text.find("devices steering at once"), std::string::npos) << text;
  // The keys of a level, every one of the driving keys' table.
  const std::string keys = world.find("keyList")->get_component<mw::Text>()->text;
  for (const mw::DrivingControl& c : mw::driving_controls())
    EXPECT_NE(keys.find(std::string(c.key_name) + " " + c.what), std::string::npos) << keys;
  // The Right key is still held, so from here the keyboard steers +1.00 and the pad -0.80 at the
  // same time, which is what brings up the note.
  in.set_pad_axis(mw::PadAxis::LeftX, -0.8f);  // a pad nobody announced is the first controller
  in.set_pad_axis(mw::PadAxis::RightTrigger, 0.5f);
  frame();
  EXPECT_NE(text.find("controller 1     steer -0.80  throttle 0.50"), std::string::npos) << text;
  EXPECT_NE(text.find("2 devices steering at once: keyboard, controller 1"), std::string::npos) << text;
  // What the player sees: a row of pictures per device, the wheel turned and the pedals and
  // blinkers lit by the readings, the car's row last; the kind and the note above them.
  EXPECT_FALSE(check.readings->game_object().active_self()) << "the words are for scripts";
  EXPECT_EQ(world.find("checkKind")->get_component<mw::Text>()->text,
            "Control kind: steering wheel   -   2 devices steering at once: keyboard, controller 1");
  // Part names such as "wheel" repeat in every row, so the row is found first and the part only
  // among its children.
  auto picture = [&](const char* row, const char* part) {
    return world.find(row)->find_child(part)->get_component<mw::ControlPicture>();
  };
  const struct {
    const char* row;
    const char* device;
    float wheel, gas, left;
  } rows[] = {{"checkRow1", "keyboard", 1, 0, 1}, {"checkRow2", "controller 1  (game controller)", -0.8f, 0.5f, 0}, {"checkRow3", "mouse / touch", 0, 0, 0}};
  for (const auto& r : rows) {
    SCOPED_TRACE(r.row);
    EXPECT_EQ(world.find(r.row)->find_child("device")->get_component<mw::Text>()->text, r.device);
    EXPECT_FLOAT_EQ(picture(r.row, "wheel")->value(), r.wheel);
    EXPECT_FLOAT_EQ(picture(r.row, "gas")->value(), r.gas);
    EXPECT_FLOAT_EQ(picture(r.row, "brake")->value(), 0);
    EXPECT_FLOAT_EQ(picture(r.row, "leftBlinker")->value(), r.left);
    EXPECT_FLOAT_EQ(picture(r.row, "rightBlinker")->value(), 0);
  }
  EXPECT_FLOAT_EQ(picture("checkRow1", "wheel")->angle(), mw::ControlPicture::kWheelTurn) << "full right lock";
  EXPECT_EQ(world.find("checkRow4")->find_child("device")->get_component<mw::Text>()->text, "the car gets");
  // Keyboard, one controller, mouse and touch, and the car take four rows. The fifth exists in the
  // panel but is inactive, hence find_any in place of find.
  ASSERT_NE(world.find_any("checkRow5"), nullptr);
  EXPECT_FALSE(world.find_any("checkRow5")->active_self());
  world.find("closeControlCheck")->get_component<mw::Button>()->click();
  EXPECT_FALSE(check.controlCheckPanel->active_self());
}

// The control check under a script, as `--script` plays it; each "print label readings" of
// the script is a snapshot of the check's text.
class ControlCheckRun : public SettingsTest {
 protected:
  void SetUp() override {
    SettingsTest::SetUp();
    // Built after the base SetUp, which prepares the world, and opened here, so anything a test
    // body stores in the record comes after the panel has opened.
    auto& p = panel();
    p.game_object().add_component<mw::Canvas>();
    p.game_object().set_active(true);
  }
  void run(const std::string& script) {
    // Each script starts by opening the check, so the tests list only their own steps.
    auto steps = mw::parse_script("tap controlCheckButton\n" + script);
    ASSERT_TRUE(steps.ok()) << steps.error();
    std::ostringstream out;
    mw::ScriptRunner sr(world, *steps, "check.txt", {{}, &out});
    // The runner acts before each frame and the frame then lets the world respond. The cap of 500
    // keeps a script that never finishes from hanging the test.
    for (int i = 0; i < 500 && !sr.finished(); ++i) {
      auto st = sr.before_frame();
      ASSERT_TRUE(st.ok()) << st.error();
      frame();
    }
    std::istringstream text(out.str());
    for (std::string line; std::getline(text, line);) {
      // A printed label covers several lines, and only its first carries the 16-character lead-in.
      // That line starts a new snapshot and loses the lead-in; the lines after it join the same
      // snapshot, and output before the first print is dropped.
      if (line.rfind("label readings: ", 0) == 0) {
        shots.emplace_back();
        line.erase(0, 16);
      }
      if (!shots.empty()) shots.back().push_back(line);
    }
  }
  // The lines of snapshot `n` that start with one of `starts`, in order.
  std::vector<std::string> lines(std::size_t n, const std::vector<std::string>& starts) const {
    std::vector<std::string> out;
    // A failed assertion inside run() returns from run() only, so the test goes on. Returning this
    // text makes the comparison fail with a readable reason instead of indexing past the end.
    if (n >= shots.size()) return {"no snapshot " + std::to_string(n)};
    // Results follow the order of the snapshot, not of `starts`: asking for "2 devices" and then
    // "the car" still gives the car's line first.
    for (const auto& line : shots[n])
      for (const auto& s : starts)
        if (line.rfind(s, 0) == 0) out.push_back(line);
    return out;
  }
  std::vector<std::vector<std::string>> shots;
};

TEST_F(ControlCheckRun, EachControllerHasItsRowAndOnePulledOutLetsGoOfTheCar) {
  // The trailing number of a pad command picks the controller: pad 1 steers fully left while pad 2
  // only presses the gas, and the car's line merges both.
  run("pad connect 1 \"Pad One\"\npad connect 2 \"Pad Two\"\npad axis LeftX -1 1\npad axis RightTrigger 0.6 2\nwait 2\n"
      "print label readings\n"
      "pad axis LeftX 0.5 2\npad down LeftShoulder 1\nwait 2\nprint label readings\n"
      "pad disconnect 1\nwait 2\nprint label readings\n"
      "pad disconnect 2\nwait 2\nprint label readings");
  // Also asks for lines that should be missing: a note about two devices or about no controller
  // would turn up as an extra entry and fail the comparison.
  const std::vector<std::string> rows = {"controller", "the car", "2 devices", "no game"};
  EXPECT_EQ(lines(0, rows), (std::vector<std::string>{
                                "controller 1     steer -1.00  throttle 0.00  brake 0.00  handbrake off  blinker off  (Pad One)",
                                "controller 2     steer +0.00  throttle 0.60  brake 0.00  handbrake off  blinker off  (Pad Two)",
                                "the car gets     steer -1.00  throttle 0.60  brake 0.00  handbrake off  blinker off"}));
  // Steering of several pads adds up: -1.00 from pad 1 and +0.50 from pad 2 give the car -0.50.
  // The blinker comes from pad 1 alone, so it must vanish when that pad is pulled out.
  EXPECT_EQ(lines(1, {"2 devices", "the car"}),
            (std::vector<std::string>{"the car gets     steer -0.50  throttle 0.60  brake 0.00  handbrake off  blinker left",
                                      "2 devices steering at once: controller 1, controller 2"}));
  // Pulled out while steering and blinking: its row goes, and so does all it gave the car.
  EXPECT_EQ(lines(2, rows), (std::vector<std::string>{
                                "controller 2     steer +0.50  throttle 0.60  brake 0.00  handbrake off  blinker off  (Pad Two)",
                                "the car gets     steer +0.50  throttle 0.60  brake 0.00  handbrake off  blinker off"}));
  EXPECT_EQ(lines(3, rows), (std::vector<std::string>{
                                "no game controller plugged in",
                                "the car gets     steer +0.00  throttle 0.00  brake 0.00  handbrake off  blinker off"}));
}

// More devices than rows of pictures: the car's row stays last (the words list every one).
TEST_F(ControlCheckRun, WithSixControllersTheCarKeepsTheLastRow) {
  std::string pads;
  // No name is given here, so the row falls back to the device's own label, as the "controller 1
  // (controller 1)" below shows.
  for (int p = 1; p <= 6; ++p) pads += "pad connect " + std::to_string(p) + "\n";
  run(pads + "wait 2\nprint label readings");
  EXPECT_EQ(lines(0, {"controller 6"}).size(), 1u);
  auto device = [&](const char* row) { return world.find(row)->find_child("device")->get_component<mw::Text>()->text; };
  EXPECT_EQ(device("checkRow2"), "controller 1  (controller 1)");
  // Keyboard, six controllers, mouse and touch, and the car would need nine rows. The car in row 7
  // shows that devices are left out of the pictures before the car is.
  EXPECT_EQ(device("checkRow7"), "the car gets");
}

TEST_F(ControlCheckRun, TheMouseAndTouchRowReadsTheCheckOwnOnScreenControls) {
  ASSERT_EQ(rec().SelectedControl, 0) << "a new player drives with the buttons";
  // The gas and left buttons stay held while the Right key goes down, so the second snapshot shows
  // which source wins; everything is let go before the third.
  run("press checkGas\npress checkLeft\nwait 2\nprint label readings\n"
      "key down Right\nwait 30\nprint label readings\n"
      "key up Right\nrelease checkGas\nrelease checkLeft\nwait 30\nprint label readings");
  EXPECT_TRUE(world.find("checkLeft") && !world.find("checkWheel")) << "only the chosen kind's controls show";
  EXPECT_EQ(lines(0, {"mouse", "the car"}),
            (std::vector<std::string>{"mouse / touch    steer -1.00  throttle 1.00  brake 0.00  handbrake off  blinker off",
                                      "the car gets     steer -1.00  throttle 1.00  brake 0.00  handbrake off  blinker off"}))
      << "a press on the screen hands the car to the on-screen controls";
  // Unlike two pads, keyboard and screen are not added: the car steers +1.00 and its throttle is
  // 0.00 although checkGas is still pressed. The screen still counts as steering, so the note
  // appears.
  EXPECT_EQ(lines(1, {"2 devices", "the car"}),
            (std::vector<std::string>{"the car gets     steer +1.00  throttle 0.00  brake 0.00  handbrake off  blinker off",
                                      "2 devices steering at once: keyboard, mouse / touch"}))
      << "a key takes the car back";
  EXPECT_EQ(lines(2, {"mouse"}),
            (std::vector<std::string>{"mouse / touch    steer +0.00  throttle 0.00  brake 0.00  handbrake off  blinker off"}));
}

// With tilt chosen the device steers the car, the screen only its pedals.
TEST_F(ControlCheckRun, WithTiltTheCarSteersByTheSensorNotByTheScreen) {
  // The panel is already open from SetUp and ChangeController is not called, so the check has to
  // take the kind from the record at a later point.
  rec().SelectedControl = 1;
  world.input().set_sensor_tilt(0.4f);
  run("press checkGas\nwait 2\nprint label readings\nrelease checkGas");
  // The sensor's 0.4 reaches the car as +0.60, so tilt is not passed on one to one, while the
  // screen's own row keeps its steering at zero and adds only the throttle.
  EXPECT_EQ(lines(0, {"Control kind", "mouse", "the car"}),
            (std::vector<std::string>{"Control kind: tilt",
                                      "mouse / touch    steer +0.00  throttle 1.00  brake 0.00  handbrake off  blinker off",
                                      "the car gets     steer +0.60  throttle 1.00  brake 0.00  handbrake off  blinker off"}));
}

TEST_F(SettingsTest, APanelWithoutAQualityToggleLeavesQualityAlone) {
  rec().SelectedControl = 2;
  rec().isSoundOn = false;
  auto& p = panel(false);
  // Shown beforehand, so an opening that touched the dialog without having a quality toggle would
  // be noticed.
  p.qualityDialog->set_active(true);
  p.game_object().set_active(true);
  EXPECT_EQ(p.Steering->sprite, "steering-on");
  EXPECT_FALSE(p.toggleSound->is_on());
  EXPECT_TRUE(shown(p.qualityDialog));  // the scene's state
  // Called directly because there is no toggle to fire it. It must cope with the missing control
  // and start no delayed change, which the 1.5 s wait confirms.
  p.ToggleQuality();
  seconds(1.5);
  EXPECT_EQ(app->quality_level(), 2);
}

TEST_F(SettingsTest, WithoutAStoreOpeningChangesNothing) {
  store->game_object().destroy();
  // Lets the destruction take effect before the lookup below is expected to find no store.
  frame();
  ASSERT_EQ(PlayerDataController::of(world), nullptr);
  auto& p = panel();
  // A marker that is neither of the panel's two button pictures, so any attempt to apply a control
  // on opening would overwrite it.
  p.buttons->sprite = "scene";
  p.game_object().set_active(true);
  EXPECT_EQ(p.buttons->sprite, "scene");
  EXPECT_TRUE(services.events.empty());
}

}  // namespace
