// Starting the driving scene from the command line as the menus would, and the driving
// scene's platform set-up: the record's control kind and the game's clicking dashboard.
#include "platform/core/application.h"

#include "run/hud/RunDashboardButton.h"
#include "run/level/DrivingScene.h"
#include "run/run_start.h"
#include "run_world.h"
#include "state/Career.h"

namespace {

using Mode = MConstants::GAME_MODES;

class StartTest : public run_test::RunWorld {};

TEST_F(StartTest, BeginSetsModeLevelEnvironmentAndTheRecordsSettings) {
  struct {
    Mode mode;
    std::int32_t env;
    bool sound, high;
    float volume;
    int quality;
  } const cases[] = {{Mode::LEVEL, 1, true, false, 1, 1}, {Mode::MOUNTAIN_LEVELS, 2, false, true, 0, 5}, {Mode::FREE, 3, true, true, 1, 5}};
  // All cases run in one world, so each call to begin has to overwrite what the previous case
  // left: the volume goes 1, 0, 1 and the quality 1, 5, 5.
  for (auto c : cases) {
    record().isSoundOn = c.sound;
    record().isHighQuality = c.high;
    record().SelectedControl = 3;
    run_start::begin(world, c.mode, 4, false);
    EXPECT_EQ(Career::of(world).CurrentGameMode, c.mode);
    EXPECT_EQ(Career::of(world).currentLevelNumber, 4);
    EXPECT_EQ(record().CurrentEnvironment, c.env);
    EXPECT_EQ(mw::audio(world).global_volume(), c.volume);
    EXPECT_EQ(app->quality_level(), c.quality);
    EXPECT_EQ(mw::VehicleRegistry::of(world).control_kind(), mw::MobileControlKind::Joystick);
  }
  app->set_quality_level(3);
  // The record still asks for high quality from the last case, which would give level 5; staying
  // at 3 shows that the final argument suppresses it.
  run_start::begin(world, Mode::LEVEL, 1, true);  // --quality given: left alone
  EXPECT_EQ(app->quality_level(), 3);
  EXPECT_EQ(*run_start::parse_mode("MOUNTAIN_LEVELS"), Mode::MOUNTAIN_LEVELS);
  // An unknown mode name is an error, not a fall back to some default mode.
  EXPECT_FALSE(run_start::parse_mode("CAREER").ok());
}

TEST_F(StartTest, TheDrivingSceneShowsTheRecordsControlKindAndClickingButtons) {
  // Set before the scene object is activated, because the control kind is taken from the record at
  // that moment. Kind 2 shows the wheel and hides the left button.
  record().SelectedControl = 2;
  auto& canvas = world.create_object("Controls");
  canvas.add_component<mw::Canvas>();
  auto& o = world.create_object("DrivingScene");
  o.set_active(false);
  o.add_component<DrivingScene>().hudCanvas = &canvas;
  o.set_active(true);
  auto& reg = mw::VehicleRegistry::of(world);
  EXPECT_EQ(reg.control_kind(), mw::MobileControlKind::SteeringWheel);
  ASSERT_NE(reg.mobile_controls(), nullptr);
  EXPECT_TRUE(reg.mobile_controls()->wheel->game_object().active_self());
  EXPECT_FALSE(reg.mobile_controls()->left->game_object().active_self());
  EXPECT_NE(reg.active_camera(), nullptr);
  auto buttons = world.find_components<mw::DashboardButton>();
  ASSERT_EQ(buttons.size(), 7u);
  // The cast fails for a plain DashboardButton, so one button built without the clicking subclass
  // is reported by name.
  for (auto* b : buttons) EXPECT_NE(dynamic_cast<RunDashboardButton*>(b), nullptr) << b->game_object().name();
}

}  // namespace
