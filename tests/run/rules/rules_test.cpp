// The rule monitor and its sensors: the rule table, the fine rule, mistakes and the limit,
// the speeding accumulator, free roam, message hiding, the traffic light and the engine hook.
#include <functional>

#include "platform/traffic/traffic_light.h"
#include "run/rules/BlinkerCheck.h"
#include "run/rules/CarDamageImpact.h"
#include "run/rules/EngineStartHook.h"
#include "run/rules/RuleTrafficLight.h"
#include "run/rules/SolidLineTrigger.h"
#include "run/rules/StopZone.h"
#include "run/rules/TurnStatus.h"
#include "platform/render/animation.h"
#include "run/run_world.h"

namespace {

using run_test::RunWorld;

struct RuleCase {
  const char* name;
  std::function<void(CarStatus&, std::int32_t)> raise;
  std::int32_t amount;
  const char* text;
  bool fine;
};

class RulesTest : public RunWorld {
 protected:
  void SetUp() override {
    RunWorld::SetUp();
    make_run();
    record().xpoints = 1000;
  }
  CarStatus& cs() { return *status_; }
  mw::Text& message() { return *status_->warningStatus; }
};

TEST_F(RulesTest, EveryRuleEventShowsItsTextColourSoundXpAndMistake) {
  const RuleCase cases[] = {
      {"SeatBeltReward", &CarStatus::SeatBeltReward, 30, "SEATBELT ON \n+30 XP", false},
      {"SeatBeltWarning", &CarStatus::SeatBeltWarning, 100, "NO SEATBELT NO!  \n-100 XP", true},
      {"LeftIndicatorReward", &CarStatus::LeftIndicatorReward, 50, "BLINKER USAGE! \n+50 XP", false},
      {"RightIndicatorReward", &CarStatus::RightIndicatorReward, 50, "BLINKER USAGE! \n+50 XP", false},
      {"LeftIndicatorWarning", &CarStatus::LeftIndicatorWarning, 40, "WRONG BLINKER USAGE! \n-40 XP", true},
      {"RightIndicatorWarning", &CarStatus::RightIndicatorWarning, 40, "WRONG BLINKER USAGE! \n-40 XP", true},
      {"RedLightCross", &CarStatus::RedLightCross, 200, "RED LIGHT CROSSING! \n-200 XP", true},
      {"GreenLightCross", &CarStatus::GreenLightCross, 100, "GREEN LIGHT CROSSING! \n+100 XP", false},
      {"Stop", &CarStatus::Stop, 50, "STOP! \n+50 XP", false},
      {"SolidLineCrossing", &CarStatus::SolidLineCrossing, 75, "SOLID LINE CROSSING! \n-75 XP", true},
      {"SpeedLimitWarning", &CarStatus::SpeedLimitWarning, 50, "SPEED LIMIT 40KM/H \n-50 XP", true},
      {"CrashedWithOther_VehicleWarning", &CarStatus::CrashedWithOther_VehicleWarning, 150, "CRASHED \n-150 XP", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto xp_before = record().xpoints;
    const auto mistakes_before = cs().wrongAttempt;
    played().clear();
    c.raise(cs(), c.amount);
    EXPECT_EQ(message().text, c.text);
    EXPECT_TRUE(message().game_object().active_self());
    EXPECT_EQ(message().color, c.fine ? CarStatus::kFineColor : CarStatus::kRewardColor);
    ASSERT_EQ(played().size(), 1u);
    EXPECT_EQ(played()[0], c.fine ? "warning" : "reward");
    EXPECT_EQ(record().xpoints, xp_before + (c.fine ? -c.amount : c.amount));
    EXPECT_EQ(saved().xpoints, record().xpoints);
    EXPECT_EQ(cs().wrongAttempt, mistakes_before + (c.fine ? 1 : 0));
    cs().wrongAttempt = 0;  // keep the run going
  }
}

TEST_F(RulesTest, TurnAndStopMessagesAlwaysShowFiftyWhateverIsPassed) {
  cs().LeftIndicatorReward(80);
  EXPECT_EQ(message().text, "BLINKER USAGE! \n+50 XP");
  EXPECT_EQ(record().xpoints, 1080);
  cs().Stop(20);
  EXPECT_EQ(message().text, "STOP! \n+50 XP");
  EXPECT_EQ(record().xpoints, 1100);
}

TEST_F(RulesTest, AFineNeverTakesTheBalanceToZeroOrBelow) {
  struct {
    std::int32_t balance, fine, after;
  } const cases[] = {{100, 100, 100}, {101, 100, 1}, {50, 100, 50}, {0, 50, 0}};
  for (auto c : cases) {
    record().xpoints = c.balance;
    cs().RedLightCross(c.fine);
    EXPECT_EQ(record().xpoints, c.after) << c.balance << " - " << c.fine;
    cs().wrongAttempt = 0;
  }
  EXPECT_EQ(saved().xpoints, 0);  // the unchanged balance is still saved
}

// XP is a 32-bit number in the save file: a reward on a large balance stops at its largest value.
TEST_F(RulesTest, ARewardOnALargeBalanceStopsAtTheLargestXp) {
  constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
  const std::pair<std::int32_t, std::int32_t> cases[] = {{kMax - 30, kMax}, {kMax - 10, kMax}, {kMax, kMax}};
  for (auto [balance, after] : cases) {
    record().xpoints = balance;
    cs().SeatBeltReward(30);
    EXPECT_EQ(record().xpoints, after) << balance;
    EXPECT_EQ(saved().xpoints, after) << balance;
  }
}

TEST_F(RulesTest, TheThirdMistakeFailsTheRunAtTheNextCheck) {
  cs().RedLightCross(10);
  cs().SolidLineCrossing(10);
  frame();
  EXPECT_FALSE(shown(hud->gameOverMenu));
  MConstants::isPlayerWin = true;
  cs().CrashedWithOther_VehicleWarning(150);
  EXPECT_FALSE(shown(hud->gameOverMenu));  // not inside the event: at the frame's check
  frame();
  EXPECT_TRUE(shown(hud->gameOverMenu));
  EXPECT_FALSE(MConstants::isPlayerWin);
}

TEST_F(RulesTest, TwoMistakesBetweenChecksGoingFromTwoToFourStillFail) {
  cs().wrongAttempt = 2;
  cs().RedLightCross(10);
  cs().RedLightCross(10);
  EXPECT_EQ(cs().wrongAttempt, 4);
  frame();
  EXPECT_TRUE(shown(hud->gameOverMenu));
}

TEST_F(RulesTest, SpeedingAccumulatesOverTheWholeRun) {
  levels->Levels[0]->missionType = MissionType::SurvivalMission;  // a minute of driving: no time over
  runner.set_frame_time(0.05f);
  set_speed(60);
  seconds(25);
  EXPECT_EQ(played_count("warning"), 2);  // at 10 s and at 20 s
  EXPECT_NEAR(cs().time, 5, 0.06);
  set_speed(40);  // at the limit: not above it, and time is kept
  seconds(30);
  EXPECT_EQ(played_count("warning"), 2);
  EXPECT_NEAR(cs().time, 5, 0.06);
  set_speed(41);
  seconds(5.05);
  EXPECT_EQ(played_count("warning"), 3);
  EXPECT_EQ(message().text, "SPEED LIMIT 40KM/H \n-50 XP");
}

TEST_F(RulesTest, FreeRoamIgnoresEveryEventButTheSeatBeltAnimation) {
  MConstants::CurrentGameMode = MConstants::GAME_MODES::FREE;
  played().clear();
  cs().RedLightCross(200);
  cs().SeatBeltWarning(100);
  cs().LeftIndicatorReward(50);
  cs().wrongAttempt = 5;
  frame();
  EXPECT_EQ(record().xpoints, 1000);
  EXPECT_TRUE(played().empty());
  EXPECT_FALSE(message().game_object().active_self());
  EXPECT_FALSE(shown(hud->gameOverMenu));  // the limit is not checked in free roam
  cs().SeatBeltReward(30);
  EXPECT_EQ(cs().seatBeltBtn->game_object().get_component<mw::Animator>()->current_state(), "Stop");
  EXPECT_EQ(record().xpoints, 1000);
  EXPECT_TRUE(cs().seatBeltBtn->game_object().active_self());
}

TEST_F(RulesTest, SeatBeltRewardSetsThePreferenceAndHidesTheButton) {
  EXPECT_EQ(app->prefs().get_int("SeatBelt", -1), 0);  // cleared when the monitor was created
  EXPECT_EQ(cs().seatBeltBtn->game_object().get_component<mw::Animator>()->current_state(), "Engine Start");  // level 1
  cs().SeatBeltReward(30);
  EXPECT_EQ(app->prefs().get_int("SeatBelt", -1), 1);
  EXPECT_FALSE(cs().seatBeltBtn->game_object().active_self());
  EXPECT_EQ(cs().seatBeltBtn->game_object().get_component<mw::Animator>()->current_state(), "Stop");
}

TEST_F(RulesTest, SpeedTextShowsTheLevelsLimitInShortestForm) {
  EXPECT_EQ(cs().speedText->text, "Limit \n40KM/H");
  EXPECT_EQ(CarStatus::LimitText(37.5f), "37.5");
  EXPECT_EQ(CarStatus::LimitText(120), "120");
}

TEST_F(RulesTest, AnEarlierHideAlsoHidesALaterMessage) {
  cs().RedLightCross(10);  // hide due at 2 s
  seconds(1.5);
  cs().GreenLightCross(10);  // its own hide at 3.5 s
  seconds(0.6);
  EXPECT_FALSE(message().game_object().active_self());
  EXPECT_EQ(message().text, "GREEN LIGHT CROSSING! \n+10 XP");
}

// Once a run is won or lost nothing more is judged: no message, no XP, no mistake.
TEST_F(RulesTest, EventsAfterTheEndOfARunChangeNothing) {
  const std::function<void()> ends[] = {[&] { hud->GameComplete(); },
                                        [&] { cs().wrongAttempt = 3; }};
  for (const auto& end : ends) {
    make_run();
    record().xpoints = 1000;
    end();
    seconds(3.5);
    const int mistakes = cs().wrongAttempt;
    played().clear();
    cs().RedLightCross(100);
    cs().GreenLightCross(100);
    cs().SeatBeltWarning(100);
    EXPECT_EQ(record().xpoints, 1000);
    EXPECT_EQ(cs().wrongAttempt, mistakes);
    EXPECT_TRUE(played().empty());
  }
}

TEST_F(RulesTest, NoSoundManagerMeansSilenceAndOneLogLine) {
  sound->game_object().destroy();
  frame();
  played().clear();
  cs().RedLightCross(10);
  cs().GreenLightCross(10);
  EXPECT_TRUE(played().empty());
  EXPECT_EQ(record().xpoints, 1000);
  int n = 0;
  for (auto& l : lines) n += l.find("no SoundManager") != std::string::npos;
  EXPECT_EQ(n, 1);
}

// ---------------------------------------------------------------- sensors

TEST_F(RulesTest, TurnTriggersRewardTheirSideWhenAnythingLeaves) {
  auto& o = world.create_object("Turn");
  auto& t = o.add_component<TurnStatus>();
  t.turn = TurnStatus::Turn::right;
  auto& stranger = world.create_object("Traffic").add_component<mw::BoxCollider>();
  t.on_trigger_exit(stranger);  // no tag check: the layers decide who reaches it
  EXPECT_EQ(record().xpoints, 1050);
  t.turn = TurnStatus::Turn::left;
  t.on_trigger_exit(*car_collider);
  EXPECT_EQ(record().xpoints, 1100);
}

TEST_F(RulesTest, CrashDetectorFinesOnlyHardHitsByThePlayer) {
  auto& pole = world.create_object("Pole").add_component<CarDamageImpact>();
  pole.damageConstant = 4;
  auto& other = world.create_object("Other");
  struct {
    mw::GameObject* who;
    float speed;
    int mistakes;
  } const cases[] = {{&car_collider->game_object(), 4.0f, 0}, {&car_collider->game_object(), 4.1f, 1}, {&other, 20.0f, 1}};
  for (auto c : cases) {
    mw::Collision hit;
    hit.game_object = c.who;
    hit.relative_speed = c.speed;
    pole.on_collision_enter(hit);
    EXPECT_EQ(cs().wrongAttempt, c.mistakes) << c.speed;
  }
  EXPECT_EQ(record().xpoints, 850);
}

TEST_F(RulesTest, TrafficLightJudgesThePhaseAndRestsFiveSeconds) {
  auto& light = mw::build_traffic_light<RuleTrafficLight>(world, "Light", {}, {}, {8, 2, 8});
  struct {
    int phase;
    std::int32_t xp_after;
    int mistakes;
  } const cases[] = {{RuleTrafficLight::kRed, 800, 1}, {RuleTrafficLight::kGreen, 900, 1}, {RuleTrafficLight::kYellow, 900, 1}};
  for (auto c : cases) {
    light.set_phase(c.phase);
    light.on_collider_entered(*car_collider);
    EXPECT_EQ(record().xpoints, c.xp_after);
    EXPECT_EQ(cs().wrongAttempt, c.mistakes);
    EXPECT_FALSE(light.collider_enabled());
    seconds(4.9);
    EXPECT_FALSE(light.collider_enabled());
    seconds(0.2);
    EXPECT_TRUE(light.collider_enabled());
  }
  EXPECT_TRUE(logged("Red"));
  EXPECT_TRUE(logged("Green"));
  auto& stranger = world.create_object("Traffic").add_component<mw::BoxCollider>();
  light.on_collider_entered(stranger);
  EXPECT_TRUE(light.collider_enabled());  // not the player: nothing happens
}

TEST_F(RulesTest, RedLightInFreeRoamChangesNothingButStillRests) {
  MConstants::CurrentGameMode = MConstants::GAME_MODES::FREE;
  auto& light = mw::build_traffic_light<RuleTrafficLight>(world, "Light", {}, {});
  light.set_phase(RuleTrafficLight::kRed);
  light.on_collider_entered(*car_collider);
  EXPECT_EQ(record().xpoints, 1000);
  EXPECT_EQ(cs().wrongAttempt, 0);
  EXPECT_FALSE(light.collider_enabled());
}

TEST_F(RulesTest, EngineStartFinesAMissingBeltInTheDrivingSceneOnly) {
  world.load_scene_now("Alaska");  // list index 1
  make_run();
  world.create_object("EngineStartHook").add_component<EngineStartHook>();
  record().xpoints = 1000;
  car->kill_or_start_engine();
  EXPECT_TRUE(car->engine_running());
  EXPECT_EQ(record().xpoints, 900);
  car->kill_or_start_engine();  // stopping is never fined
  EXPECT_FALSE(car->engine_running());
  EXPECT_EQ(record().xpoints, 900);
  status_->SeatBeltReward(30);
  car->kill_or_start_engine();
  EXPECT_EQ(record().xpoints, 930);

  world.load_scene_now("UIScene");  // the garage's scene, with a hook left in it
  make_run();
  world.create_object("EngineStartHook").add_component<EngineStartHook>();
  app->prefs().set_int("SeatBelt", 0);
  auto xp = record().xpoints;
  car->kill_or_start_engine();
  EXPECT_TRUE(car->engine_running());
  EXPECT_EQ(record().xpoints, xp);
}

TEST_F(RulesTest, OurZonesRaiseStopSolidLineAndBlinkerWarnings) {
  auto& zone = world.create_object("StopZone").add_component<StopZone>();
  zone.amount = 50;
  set_speed(20);
  zone.on_trigger_stay(*car_collider);
  EXPECT_EQ(record().xpoints, 1000);  // still rolling
  set_speed(0.5f);
  zone.on_trigger_stay(*car_collider);
  zone.on_trigger_stay(*car_collider);
  EXPECT_EQ(record().xpoints, 1050);  // once per visit
  zone.on_trigger_exit(*car_collider);
  zone.on_trigger_stay(*car_collider);
  EXPECT_EQ(record().xpoints, 1100);

  auto& line = world.create_object("SolidLine").add_component<SolidLineTrigger>();
  line.amount = 100;
  line.on_trigger_enter(*car_collider);
  EXPECT_EQ(record().xpoints, 1000);
  EXPECT_EQ(message().text, "SOLID LINE CROSSING! \n-100 XP");

  auto& check = world.create_object("Blinker").add_component<BlinkerCheck>();
  check.turn = BlinkerCheck::Turn::left;
  check.amount = 40;
  car->lights()->set_indicator(mw::IndicatorState::Right);
  check.on_trigger_enter(*car_collider);
  EXPECT_EQ(record().xpoints, 960);
  car->lights()->set_indicator(mw::IndicatorState::Left);
  check.on_trigger_enter(*car_collider);
  EXPECT_EQ(record().xpoints, 960);
  EXPECT_EQ(cs().wrongAttempt, 2);
}

}  // namespace
