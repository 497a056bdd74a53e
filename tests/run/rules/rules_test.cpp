// The rule monitor and its sensors: the rule table, the fine rule, mistakes and the limit,
// the speeding accumulator, free roam, message hiding, the traffic light, the zones, the turns
// and the engine hook.
#include <functional>
#include <set>

#include "platform/physics/physics.h"
#include "platform/render/animation.h"
#include "platform/traffic/traffic_light.h"
#include "run/rules/BlinkerCheck.h"
#include "run/rules/CarDamageImpact.h"
#include "run/rules/EngineStartHook.h"
#include "run/rules/RuleTrafficLight.h"
#include "run/rules/SolidLineTrigger.h"
#include "run/rules/StopZone.h"
#include "run/rules/TurnStatus.h"
#include "run/run_world.h"
#include "state/Career.h"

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
  Career::of(world).isPlayerWin = true;
  cs().CrashedWithOther_VehicleWarning(150);
  EXPECT_FALSE(shown(hud->gameOverMenu));  // not inside the event: at the frame's check
  frame();
  EXPECT_TRUE(shown(hud->gameOverMenu));
  EXPECT_FALSE(Career::of(world).isPlayerWin);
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

// The limit sign pulses from the first moment over the limit, long before the fine, and shows
// its own colour again once under it; the fine then says how long and by how much.
TEST_F(RulesTest, TheLimitSignPulsesWhileOverTheLimit) {
  levels->Levels[0]->missionType = MissionType::SurvivalMission;
  runner.set_frame_time(0.05f);
  mw::Text& sign = *status_->speedText;
  const mw::Color own = sign.color;
  set_speed(52);
  std::set<float> reds;
  for (int i = 0; i < 20; ++i) {  // the first second
    frame();
    reds.insert(sign.color.g);
  }
  EXPECT_GT(reds.size(), 3u) << "a pulse, not a fixed colour";
  EXPECT_EQ(played_count("warning"), 0);
  set_speed(30);
  frame();
  EXPECT_EQ(sign.color, own);
  set_speed(40.3f);
  seconds(9.1);
  EXPECT_EQ(played_count("warning"), 1);
  EXPECT_EQ(status_->reasonStatus->text, "10 s over the 40 km/h limit, up to 12 km/h over");
}

TEST_F(RulesTest, FreeRoamIgnoresEveryEventButTheSeatBeltAnimation) {
  Career::of(world).CurrentGameMode = MConstants::GAME_MODES::FREE;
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

// A turn's one verdict: given when the player's car leaves the turn's trigger having come
// through the approach, by what the approach saw of the blinker; traffic earns nothing.
TEST_F(RulesTest, EachTurnGetsOneVerdictByTheBlinkerTheApproachSaw) {
  struct {
    mw::IndicatorState shown;
    std::int32_t xp_change;
    int mistakes;
  } const cases[] = {{mw::IndicatorState::Right, 50, 0}, {mw::IndicatorState::Off, -50, 1}, {mw::IndicatorState::Left, -50, 1}};
  for (auto c : cases) {
    SCOPED_TRACE(static_cast<int>(c.shown));
    const auto xp = record().xpoints;
    const int mistakes = cs().wrongAttempt;
    auto& check = world.create_object("Approach").add_component<BlinkerCheck>();
    check.turn = BlinkerCheck::Turn::right;
    check.game_object().set_position(car_collider->game_object().position() - mw::Vec3{0, 0, 5});  // the car is past it
    auto& turn = world.create_object("Turn").add_component<TurnStatus>();
    turn.turn = TurnStatus::Turn::right;
    turn.blinkerCheck = &check;
    turn.on_trigger_exit(*car_collider);  // not come through the approach: nothing
    EXPECT_EQ(record().xpoints, xp);
    car->lights()->set_indicator(c.shown);
    check.on_trigger_enter(*car_collider);
    check.on_trigger_stay(*car_collider);
    car->lights()->set_indicator(mw::IndicatorState::Off);  // cancelled before the turn: it was on
    check.on_trigger_exit(*car_collider);
    auto& stranger = world.create_object("Traffic").add_component<mw::BoxCollider>();
    turn.on_trigger_exit(stranger);
    EXPECT_EQ(record().xpoints, xp);
    turn.on_trigger_exit(*car_collider);
    turn.on_trigger_exit(*car_collider);  // one verdict however often it leaves
    EXPECT_EQ(record().xpoints, xp + c.xp_change);
    EXPECT_EQ(cs().wrongAttempt, mistakes + c.mistakes);
  }
}

// Through the approach and on past the junction without taking the turn: no verdict, a notice.
TEST_F(RulesTest, AMissedTurnShowsWrongWayAndNoVerdict) {
  auto& check = world.create_object("Approach").add_component<BlinkerCheck>();
  check.turn = BlinkerCheck::Turn::left;
  check.game_object().set_position(car->game_object().position() - mw::Vec3{0, 0, 5});
  auto& turn = world.create_object("Turn").add_component<TurnStatus>();
  turn.turn = TurnStatus::Turn::left;
  turn.blinkerCheck = &check;
  turn.game_object().set_position(car->game_object().position() + mw::Vec3{-12, 0, 10});
  check.on_trigger_enter(*car_collider);
  check.on_trigger_exit(*car_collider);
  frame();
  EXPECT_FALSE(message().game_object().active_self() && message().text == "WRONG WAY!");
  car->game_object().set_position(car->game_object().position() + mw::Vec3{0, 0, 45});
  frame();
  EXPECT_EQ(message().text, "WRONG WAY!");
  EXPECT_EQ(record().xpoints, 1000);
  EXPECT_EQ(cs().wrongAttempt, 0);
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

// A scrape along two solid parts of one object (the copies its detector puts on them) is one
// crash; after the rest, a new hit on either part is a new one.
TEST_F(RulesTest, CrashDetectorCopiesShareTheirSourcesRest) {
  auto& sign = world.create_object("Sign");
  auto& detector = sign.add_component<CarDamageImpact>();
  detector.what = "a sign";
  mw::GameObject* parts[2] = {&world.create_object("Post"), &world.create_object("Panel")};
  parts[1]->set_parent(parts[0]);  // a part under a part, as a light's head sits on its post
  parts[0]->set_parent(&sign);
  for (auto* p : parts) p->add_component<mw::BoxCollider>();
  frame();
  CarDamageImpact* copies[2] = {parts[0]->get_component<CarDamageImpact>(), parts[1]->get_component<CarDamageImpact>()};
  ASSERT_NE(copies[0], nullptr);
  ASSERT_NE(copies[1], nullptr);
  mw::Collision hit;
  hit.game_object = &car_collider->game_object();
  hit.relative_speed = 10;
  struct {
    double after_s;  // seconds after the last look
    int part;
    int mistakes;
  } const cases[] = {{0, 0, 1}, {0.5, 1, 1}, {1, 0, 1}, {2.6, 1, 2}, {0.2, 0, 2}};
  for (auto c : cases) {
    seconds(c.after_s);
    copies[c.part]->on_collision_enter(hit);
    EXPECT_EQ(cs().wrongAttempt, c.mistakes) << "part " << c.part << " after " << c.after_s << " s";
  }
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
  Career::of(world).CurrentGameMode = MConstants::GAME_MODES::FREE;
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

// Driving off without the belt is fined once, with its reason; a run whose engine start was
// fined for the belt already is not fined again for moving.
TEST_F(RulesTest, MovingOffWithoutTheBeltIsFinedOnce) {
  world.load_scene_now("Alaska");
  make_run();
  world.create_object("EngineStartHook").add_component<EngineStartHook>();
  record().xpoints = 1000;
  set_speed(2);
  frame();
  EXPECT_EQ(status_->wrongAttempt, 0);  // creeping is not moving off
  set_speed(15);
  frame();
  frame();
  seconds(1);
  EXPECT_EQ(status_->wrongAttempt, 1);
  EXPECT_EQ(status_->warningStatus->text, "NO SEATBELT NO!  \n-100 XP");
  EXPECT_EQ(status_->reasonStatus->text, "moving without the seat belt");

  world.load_scene_now("Alaska");
  make_run();
  world.create_object("EngineStartHook").add_component<EngineStartHook>();
  car->kill_engine();
  car->kill_or_start_engine();  // fined for the start
  set_speed(15);
  seconds(1);
  EXPECT_EQ(status_->wrongAttempt, 1);
}

// A stop pays once a run; leaving across the line without having stopped in that visit is a
// fine; leaving backwards is not.
TEST_F(RulesTest, AStopZonePaysOnceAndFinesRunningItsLine) {
  auto& zone = world.create_object("StopZone").add_component<StopZone>();
  auto& o = zone.game_object();
  auto past_line = [&](float z) { o.set_position(car_collider->game_object().position() - mw::Vec3{0, 0, z}); };
  set_speed(20);
  zone.on_trigger_stay(*car_collider);
  EXPECT_EQ(record().xpoints, 1000);  // still rolling
  set_speed(0.5f);
  zone.on_trigger_stay(*car_collider);
  zone.on_trigger_stay(*car_collider);
  EXPECT_EQ(record().xpoints, 1050);
  past_line(6);
  zone.on_trigger_exit(*car_collider);  // stopped, then on across the line
  EXPECT_EQ(cs().wrongAttempt, 0);
  zone.on_trigger_stay(*car_collider);  // back and stopped again: no second reward
  zone.on_trigger_exit(*car_collider);
  EXPECT_EQ(record().xpoints, 1050);
  set_speed(20);
  zone.on_trigger_stay(*car_collider);
  past_line(-6);
  zone.on_trigger_exit(*car_collider);  // out backwards, never stopped
  EXPECT_EQ(cs().wrongAttempt, 0);
  past_line(6);
  zone.on_trigger_exit(*car_collider);  // across the line without stopping
  EXPECT_EQ(cs().wrongAttempt, 1);
  EXPECT_EQ(message().text, "STOP SIGN RUN! \n-100 XP");
  EXPECT_EQ(status_->reasonStatus->text, "crossed the stop line at 20 km/h without stopping");
}

// A line of pieces counts the car once while it is on any of them, and again once it has left.
TEST_F(RulesTest, ASolidLineFinesOnceACrossingOverAllItsPieces) {
  auto& line = world.create_object("SolidLine").add_component<SolidLineTrigger>();
  line.amount = 100;
  auto& a = world.create_object("Piece1", &line.game_object()).add_component<SolidLineTrigger>();
  auto& b = world.create_object("Piece2", &line.game_object()).add_component<SolidLineTrigger>();
  a.on_trigger_enter(*car_collider);
  b.on_trigger_enter(*car_collider);  // over the joint
  a.on_trigger_exit(*car_collider);
  EXPECT_EQ(cs().wrongAttempt, 1);
  EXPECT_EQ(message().text, "SOLID LINE CROSSING! \n-100 XP");
  b.on_trigger_exit(*car_collider);
  b.on_trigger_enter(*car_collider);  // back onto it
  EXPECT_EQ(cs().wrongAttempt, 2);
  auto& stranger = world.create_object("Traffic").add_component<mw::BoxCollider>();
  a.on_trigger_enter(stranger);
  EXPECT_EQ(cs().wrongAttempt, 2);
}

// With real physics: a car standing in the light's volume when it comes back is not a new
// crossing; out and in again is.
TEST_F(RulesTest, ALightCountsACarStandingInItsVolumeOnce) {
  mw::PhysicsWorld::install(world);
  car->game_object().set_active(false);
  make_car();  // a car the simulation knows
  car->rigidbody()->use_gravity = false;
  auto& light = mw::build_traffic_light<RuleTrafficLight>(world, "Light", {}, {}, {8, 2, 30});
  light.set_phase(RuleTrafficLight::kRed);
  auto put = [&](float z) {
    car->game_object().set_position({0, 1.5f, z});
    car->rigidbody()->teleport();
    set_speed(0);
  };
  put(-10);
  seconds(0.5);
  put(4);  // in the volume, 4 m in front of the pole
  seconds(0.5);
  EXPECT_EQ(cs().wrongAttempt, 1);
  seconds(12);  // standing there while the volume rests and comes back, twice over
  EXPECT_EQ(cs().wrongAttempt, 1);
  put(-10);
  seconds(0.5);
  put(4);
  seconds(0.5);
  EXPECT_EQ(cs().wrongAttempt, 2);
}

}  // namespace
