// The briefing card on the real driving scene: it holds the run's start (the clock and the
// speed check) while the belt and the pause stay in reach, closes with GO or a driving control,
// and lists what the level judges and the controls of the kind in use.
#include "platform/ui/ui_driver.h"

#include "../alaska_world.h"
#include "run/hud/Briefing.h"
#include "run/hud/ControlsHelp.h"
#include "run/hud/HudMenuManager.h"
#include "run/hud/PauseMenuManager.h"
#include "run/hud/Timer.h"
#include "run/rules/CarStatus.h"
#include "state/Career.h"
#include "state/PlayerDataController.h"

namespace {

using Mode = MConstants::GAME_MODES;

// Checks the card by what a player could see or cause. A test builds a level, reads the card's
// state through open() and its texts through label(), then acts by clicks, held keys or a change
// of input device. isGameStarted is read next to the card's state, because closing the card is
// what starts the run. The clock tests depend on order: snapshots are taken while the card is
// open, and the clock may move only after GO.
class BriefingTest : public run_test::AlaskaWorld {
 protected:
  bool open() { return HudMenuManager::of(world)->missionInfoMenu->active_self(); }
  // A child of the card wins over an object of the same name elsewhere in the world, so the card's
  // own text is read even if the HUD has a twin. The name must exist in one of the two places and
  // carry a Text, since the result is used unchecked.
  std::string label(const char* name) {
    mw::GameObject* o = world.find(name);
    if (auto* card = HudMenuManager::of(world)->missionInfoMenu->find_child(name)) o = card;
    return o->get_component<mw::Text>()->text;
  }
};

TEST_F(BriefingTest, TheClockAndTheRuleMonitorWaitWhileTheCardIsOpen) {
  build(Mode::LEVEL, 1);
  ASSERT_TRUE(open());
  const float clock = Timer::of(world)->time;
  const std::string before = Timer::of(world)->timerLabel->text;
  seconds(20);  // longer than a speeding period
  EXPECT_TRUE(open());
  EXPECT_FALSE(Career::of(world).isGameStarted);
  // Compared exactly, not within a tolerance: a single counted frame in those 20 seconds would
  // show.
  EXPECT_EQ(Timer::of(world)->time, clock);
  EXPECT_EQ(Timer::of(world)->timerLabel->text, before);
  // The HUD's buttons work through the card: the belt is the first lesson.
  mw::UiDriver ui(world);
  EXPECT_TRUE(ui.click("seatBeltBtn").ok());
  frame();
  // rfind with position 0 is a prefix test, so whatever follows the words in the label is left
  // free.
  EXPECT_EQ(label("warningStatus").rfind("SEATBELT ON", 0), 0u);
  EXPECT_TRUE(ui.click("PauseGame").ok());
  frame();
  mw::GameObject* paused = world.find("gamePauseMenu");
  ASSERT_TRUE(paused && paused->active_self());
  // The pause slows game time to a thousandth, so without this the second played after GO would
  // hardly move the clock.
  paused->get_component<PauseMenuManager>()->Resume();
  EXPECT_TRUE(ui.click(Briefing::kGoButton).ok());
  frame();
  EXPECT_FALSE(open());
  EXPECT_TRUE(Career::of(world).isGameStarted);
  seconds(1);
  EXPECT_GT(Timer::of(world)->time, clock + 0.9f);
  EXPECT_EQ(CarStatus::of(world)->wrongAttempt, 0);
}

TEST_F(BriefingTest, AnyDrivingControlClosesTheCardButTheBeltDoesNot) {
  struct Case {
    const char* what;
    mw::Key key;
    bool closes;
  } cases[] = {{"throttle", mw::Key::Up, true},    {"steering", mw::Key::A, true}, {"blinker", mw::Key::Q, true},
               {"engine", mw::Key::I, true},       {"Enter", mw::Key::Enter, true}, {"seat belt", mw::Key::B, false},
               {"horn", mw::Key::H, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Built anew for each case, because a control that closed the card would leave nothing for the
    // next one to close.
    build(Mode::LEVEL, 1);
    frame();
    world.input().set_key(c.key, true);
    seconds(0.5);
    world.input().set_key(c.key, false);
    frame();
    // One flag serves both checks: the throttle expects a closed card and a started run, the horn
    // an open card and a run still waiting.
    EXPECT_EQ(!open(), c.closes);
    EXPECT_EQ(Career::of(world).isGameStarted, c.closes);
  }
}

TEST_F(BriefingTest, TheCardListsTheLevelsRulesWithTheirXpAndItsFacts) {
  build(Mode::LEVEL, 1);  // a light and a stop
  const std::string rules = label("briefingRules");
  for (const char* want : {"+30 XP   seat belt fastened", "-100 XP   engine started without the belt", "-200 XP   through on red",
                           "+50 XP   full stop at the stop line", "-50 XP   each 10 s over the limit", "-150 XP   a hard crash"})
    EXPECT_NE(rules.find(want), std::string::npos) << want << "\n" << rules;
  EXPECT_NE(label("briefingFacts").find("Time "), std::string::npos);
  EXPECT_NE(label("briefingTitle").find("LEVEL 1"), std::string::npos);
  build(Mode::LEVEL, 3);  // no light, no stop: counts down still
  // Level 3 has neither place, so these lines must be gone: the list follows the level and is not
  // a fixed text.
  EXPECT_EQ(label("briefingRules").find("through on red"), std::string::npos);
  EXPECT_EQ(label("briefingRules").find("stop line"), std::string::npos);
  build(Mode::MOUNTAIN_LEVELS, 1);  // counts up
  EXPECT_NE(label("briefingFacts").find("No time limit"), std::string::npos);
}

TEST_F(BriefingTest, TheControlsAreThoseOfTheKindInUse) {
  build(Mode::LEVEL, 1);
  EXPECT_EQ(selected_control_kind(world), ControlKind::Keys);
  EXPECT_NE(label("briefingControls").find("B   seat belt"), std::string::npos);
  EXPECT_EQ(belt_control(ControlKind::Keys), "press B");
  // Connecting the pad is enough to change the kind; no button has to be pressed first.
  world.input().connect_pad("pad");
  EXPECT_EQ(selected_control_kind(world), ControlKind::Pad);
  EXPECT_NE(controls_help(world, ControlKind::Pad).find("left shoulder   left blinker"), std::string::npos);
  // The pad is still connected here, so this also shows that mobile input takes precedence over
  // it.
  mw::VehicleRegistry::of(world).input_mode = mw::InputMode::Mobile;
  EXPECT_EQ(selected_control_kind(world), ControlKind::Touch);
  mw::VehicleRegistry::of(world).set_mobile_control_kind(mw::MobileControlKind::Gyro);
  EXPECT_NE(controls_help(world, ControlKind::Touch).find("tilt the device"), std::string::npos);
}

}  // namespace
