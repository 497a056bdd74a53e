// The run's clock and its route: timer modes and first display, stars, the checkpoint chain,
// the finish, and the mission text.
#include "run/level/CheckPoint.h"

#include "platform/traffic/traffic_light.h"
#include "run/hud/MissionStatementController.h"
#include "run/level/CheckPointController.h"
#include "run/rules/RuleTrafficLight.h"
#include "run/run_world.h"
#include "state/Career.h"

namespace {

using Mode = MConstants::GAME_MODES;
using run_test::LevelShape;

// Follows a run from its clock to its finish. The first group builds levels with a chosen type and
// limit, steps time and reads the timer's label, its raw time and the career flags. The second
// lays three linked checkpoints in the level and hands colliders to them directly, so the chain,
// the marker and the finish can be checked without driving. Both rely on the career flags, which
// decide whether the clock runs and whether a checkpoint still counts. Mode and level number are
// set before the level is built.
class CourseTest : public run_test::RunWorld {};

TEST_F(CourseTest, TimerShowsTheLimitPlusOneFirstThenCountsDown) {
  make_run({{MissionType::TimedMission, 60, 40}});  // the first frame has no physics step yet
  EXPECT_EQ(timer->timerLabel->text, "01 : 00");     // 60 + 1 - one frame
  frame();
  // A little under 60 s is left, and the display drops the fraction instead of rounding up to 01 :
  // 00.
  EXPECT_EQ(timer->timerLabel->text, "00 : 59");
  // 121.4 s is two minutes and 1.4 s, shown as two and one.
  EXPECT_EQ(Timer::Format(121.4f), "02 : 01");
}

TEST_F(CourseTest, TimerCountsDownOnlyInTimedCareerLevels) {
  // Counting down needs both the career mode and the timed type; the last three rows each miss one
  // of them.
  struct {
    Mode mode;
    MissionType type;
    bool down;
  } const cases[] = {{Mode::LEVEL, MissionType::TimedMission, true},
                     {Mode::LEVEL, MissionType::SurvivalMission, false},
                     {Mode::MOUNTAIN_LEVELS, MissionType::TimedMission, false},
                     {Mode::FREE, MissionType::TimedMission, false}};
  for (auto c : cases) {
    Career::of(world).CurrentGameMode = c.mode;
    make_run({{c.type, 60, 40}});
    seconds(10);
    // time always holds the elapsed seconds, while tempTime is the value for display: after ten
    // seconds about 50 when counting down, about 10 when counting up.
    EXPECT_FLOAT_EQ(timer->tempTime, c.down ? 60 - timer->time : timer->time);
    EXPECT_NEAR(timer->time, 10, 0.05);
  }
}

TEST_F(CourseTest, TimeOverFailsTheRunOnceAndStopsTheClock) {
  make_run({{MissionType::TimedMission, 3, 40}});
  seconds(2.9);
  EXPECT_FALSE(Career::of(world).isTimeOver);
  // Takes the clock from 2.9 to 3.1 s, across the limit of 3.
  seconds(0.2);
  EXPECT_TRUE(Career::of(world).isTimeOver);
  EXPECT_FALSE(Career::of(world).isPlayerWin);
  EXPECT_TRUE(shown(hud->gameOverMenu));
  EXPECT_EQ(timer->timerLabel->text, "00 : 00");
  EXPECT_EQ(results->reasonToFail->text, "TIME OVER!");
  const float stopped = timer->time;
  // Another second past the limit must neither move the clock nor report the failure again.
  seconds(1);
  EXPECT_EQ(services.count("event:level_fail"), 1);  // the results' activation ran once
  EXPECT_EQ(timer->time, stopped);
}

TEST_F(CourseTest, SurvivalLevelsNeverTimeOut) {
  make_run({{MissionType::SurvivalMission, 2, 40}});
  // Well past the limit of 2, which this type ignores; the label simply counts up.
  seconds(5);
  EXPECT_FALSE(Career::of(world).isTimeOver);
  EXPECT_FALSE(shown(hud->gameOverMenu));
  EXPECT_EQ(timer->timerLabel->text, "00 : 05");
}

TEST_F(CourseTest, TimerFreezesAfterTheFinishAndBeforeTheStart) {
  make_run();
  hud->GameComplete();
  const float t = timer->time;
  seconds(1);
  EXPECT_EQ(timer->time, t);
  // The finish is undone by hand, so that from here the missing start alone holds the clock.
  Career::of(world).isGameOver = false;
  Career::of(world).isGameStarted = false;
  seconds(1);
  EXPECT_EQ(timer->time, t);
}

TEST_F(CourseTest, StarsFromTheShareOfTheLimitLeft) {
  make_run({{MissionType::TimedMission, 100, 40}});
  struct {
    float elapsed;
    int stars;
  } const cases[] = {{60, 3}, {70, 3}, {75, 2}, {85, 2}, {90, 1}, {130, 1}};
  // With a limit of 100 the share left is 100 minus the elapsed time: 30 left still gives three
  // stars, 25 and 15 give two, 10 gives one. An overrun at 130 also gives one, so the result does
  // not drop to zero.
  for (auto c : cases) {
    timer->time = c.elapsed;
    EXPECT_EQ(timer->getStars(), c.stars) << c.elapsed;
  }
  Career::of(world).isTimeOver = true;
  timer->resetTime();
  EXPECT_FALSE(Career::of(world).isTimeOver);
  EXPECT_EQ(timer->time, 0);
}

TEST_F(CourseTest, TheCatalogueActivatesTheCurrentLevelOrFreeRoam) {
  // Level numbers start at 1 and the list at 0, so level 2 is Levels[1].
  Career::of(world).currentLevelNumber = 2;
  make_levels({{}, {}, {}});
  EXPECT_FALSE(levels->Levels[0]->game_object().active_self());
  EXPECT_TRUE(levels->Levels[1]->game_object().active_self());
  EXPECT_TRUE(logged("ZZZZZZZZZZZZZZZZZZZZ"));
  frame();
  EXPECT_FALSE(levels->Levels[1]->LastKnownPosition->active_self());
  EXPECT_EQ(services.count("event:level_start"), 1);
  EXPECT_EQ(services.params.back().at("level_index"), "2");
  EXPECT_EQ(services.count("service:level_start_2"), 1);

  Career::of(world).CurrentGameMode = Mode::FREE;
  auto& roam = world.create_object("FreeRoam");
  roam.set_active(false);
  auto& root = world.create_object("LevelsManager2");
  // Kept inactive while its fields are filled, so the manager already has its levels and free-roam
  // object when activation makes it choose.
  root.set_active(false);
  auto& lm = root.add_component<LevelsManager>();
  lm.Levels = levels->Levels;
  lm.freeMode = &roam;
  root.set_active(true);
  EXPECT_TRUE(roam.active_self());
}

TEST_F(CourseTest, ALevelNumberOutsideTheCatalogueIsClamped) {
  // Too high a number falls back to the last level, here 2 of 2, and 0 to the first, instead of
  // indexing outside the list.
  Career::of(world).currentLevelNumber = 9;
  make_levels({{MissionType::TimedMission, 30, 40}, {MissionType::TimedMission, 45, 70}});
  EXPECT_EQ(LevelsManager::Current(world), levels->Levels[1]);
  EXPECT_TRUE(levels->Levels[1]->game_object().active_self());
  EXPECT_TRUE(logged("level 9 is outside the catalogue of 2 levels"));
  Career::of(world).currentLevelNumber = 0;
  EXPECT_EQ(LevelsManager::Current(world), levels->Levels[0]);
}

TEST_F(CourseTest, MissionTextFromTheLevelOrFreeRoam) {
  for (Mode m : {Mode::LEVEL, Mode::FREE}) {
    Career::of(world).CurrentGameMode = m;
    make_levels({{}, {}});
    auto& o = world.create_object("Mission");
    auto& mc = o.add_component<MissionStatementController>();
    // Two labels, as the controller has to write the same text to every entry of its list.
    mc.missionText = {&world.create_object("a").add_component<mw::Text>(), &world.create_object("b").add_component<mw::Text>()};
    frame();
    const char* want = m == Mode::FREE ? "Drive Pickup freely to explore beautiful environment!" : "Mission 1";
    for (auto* t : mc.missionText) EXPECT_EQ(t->text, want);
  }
}

// ---------------------------------------------------------------- the route

class RouteTest : public run_test::RunWorld {
 protected:
  // The chain is built from the finish backwards, because each point needs its successor to exist.
  // Just the first stays active; the others wait for the point before them to switch them on. The
  // camera is registered because the finish turns the active one off.
  void SetUp() override {
    RunWorld::SetUp();
    make_run();
    auto& ctl = world.create_object("CheckPointController");
    pick = &ctl.add_component<mw::AudioSource>();
    pick->clip = clip("pick");
    ctl.add_component<CheckPointController>().pickAudioSource = pick;
    auto& cam = world.create_object("Camera");
    mw::VehicleRegistry::of(world).set_active_camera(&cam.add_component<mw::DrivingCamera>());
    mw::GameObject& group = levels->Levels[0]->game_object();
    finish_point = &point("Finish", CheckPointType::FinishPoint, nullptr, {0, 0, 300}, group);
    finish_point->set_active(false);
    mid = &point("Mid", CheckPointType::SimpleWaypoint, finish_point, {0, 0, 200}, group);
    mid->set_active(false);
    first = &point("First", CheckPointType::StartingPoint, mid, {0, 0, 100}, group);
  }
  // The minimap target stands 5 m beyond the point, which lets a test tell the marker's place from
  // the point's own: 205 for the point at 200. The collider of a finish starts disabled, as the
  // finish has to enable it itself when it first runs.
  mw::GameObject& point(const std::string& name, CheckPointType type, mw::GameObject* next, mw::Vec3 at, mw::GameObject& parent) {
    auto& o = world.create_object(name, &parent);
    o.set_position(at);
    auto& cp = o.add_component<CheckPoint>();
    cp.checkPointType = type;
    cp.nextPoint = next;
    auto& target = world.create_object(name + "Target", &o);
    target.set_position(at + mw::Vec3{0, 0, 5});
    cp.miniMapTarget = &target;
    auto& c = o.add_component<mw::BoxCollider>();
    c.is_trigger = true;
    if (type == CheckPointType::FinishPoint) c.set_enabled(false);
    return o;
  }
  // Calls the trigger handler directly, without physics, so the checkpoint's own conditions decide
  // whether the contact counts.
  void reach(mw::GameObject& p, mw::Collider& who) { p.get_component<CheckPoint>()->on_trigger_stay(who); }
  RuleTrafficLight& light(int phase) {
    auto& l = mw::build_traffic_light<RuleTrafficLight>(world, "Light", {}, {});
    l.set_phase(phase);
    return l;
  }
  // After a loss the car is neither braked nor frozen and drives on over the whole route, a green
  // light and the finish: the run stays lost and nothing reaches the record or the save.
  void drive_on_after_the_loss(const std::string& reason) {
    // The loss must already be on screen; the callers bring it about in different ways and pass
    // the reason they expect.
    ASSERT_TRUE(shown(hud->gameOverMenu));
    EXPECT_EQ(results->reasonToFail->text, reason);
    EXPECT_TRUE(car->controllable);
    EXPECT_EQ(car->brake_input, 0);
    EXPECT_EQ(car->handbrake_input, 0);
    // Taken after the loss, so any change found later comes from the drive that follows.
    const auto before = saved();
    const float clock = timer->time;
    played().clear();
    light(RuleTrafficLight::kGreen).on_collider_entered(*car_collider);
    reach(*first, *car_collider);
    reach(*mid, *car_collider);
    reach(*finish_point, *car_collider);
    // Outlasts the two-second and three-second finish delays, so a completion started by mistake
    // would show in the checks below.
    seconds(3.5);
    EXPECT_FALSE(car->game_object().get_component<mw::Rigidbody>()->is_kinematic()) << "a lost car is not frozen";
    // A reached point switches itself off, so one that is still active has ignored the car.
    EXPECT_TRUE(first->active_self()) << "a checkpoint counted";
    EXPECT_FALSE(Career::of(world).isPlayerWin);
    EXPECT_FALSE(shown(results->winImage));
    EXPECT_EQ(car_collider->game_object().tag(), "Player");  // the finish never saw it
    EXPECT_EQ(timer->time, clock);
    EXPECT_TRUE(played().empty());
    const auto after = saved();
    EXPECT_EQ(after.xpoints, before.xpoints);
    EXPECT_EQ(after.PlayerCash, before.PlayerCash);
    EXPECT_EQ(after.LastUnlockedLevel, before.LastUnlockedLevel);
    EXPECT_EQ(after.currentSelectLevel, before.currentSelectLevel);
  }
  mw::GameObject* marker() { return levels->miniMapPoint; }

  mw::AudioSource* pick = nullptr;
  mw::GameObject *first = nullptr, *mid = nullptr, *finish_point = nullptr;
};

TEST_F(RouteTest, ReachingAPointActivatesTheNextAndMovesTheMarker) {
  auto& traffic = world.create_object("Traffic").add_component<mw::BoxCollider>();
  reach(*first, traffic);
  EXPECT_TRUE(first->active_self());  // only the player counts
  reach(*first, *car_collider);
  EXPECT_FALSE(first->active_self());
  EXPECT_TRUE(mid->active_self());
  EXPECT_EQ(marker()->parent(), mid);
  // The point at 200 plus the 5 m to its target.
  EXPECT_EQ(marker()->position(), (mw::Vec3{0, 0, 205}));
  EXPECT_EQ(played_count("pick"), 1);
}

TEST_F(RouteTest, AWaypointWithoutANextPointStillPicksAndGoes) {
  // Cuts the chain after the middle point. Reaching it must still play the sound and switch it
  // off, while the marker has nowhere to go and stays under it.
  mid->get_component<CheckPoint>()->nextPoint = nullptr;
  reach(*first, *car_collider);
  reach(*mid, *car_collider);
  EXPECT_FALSE(mid->active_self());
  EXPECT_EQ(marker()->parent(), mid);  // where it was
  EXPECT_EQ(played_count("pick"), 2);
}

TEST_F(RouteTest, TheFinishUntagsTheCarPullsTheHandbrakeAndCompletesTheRun) {
  reach(*first, *car_collider);
  reach(*mid, *car_collider);
  // Reaching the middle point has just activated the finish, and its collider is enabled in its
  // first run; without this frame the next check would come too early.
  frame();  // the finish's first run
  EXPECT_TRUE(finish_point->get_component<mw::Collider>()->enabled());
  EXPECT_TRUE(marker()->active_self());
  EXPECT_EQ(marker()->position(), (mw::Vec3{0, 0, 305}));
  reach(*finish_point, *car_collider);
  // Losing the tag is what hides the car from the rules after the finish, as the red light at the
  // end shows.
  EXPECT_EQ(car_collider->game_object().tag(), "Untagged");
  EXPECT_EQ(car->handbrake_input, 1);
  EXPECT_FALSE(mw::VehicleRegistry::of(world).active_camera()->game_object().active_self());
  EXPECT_TRUE(Career::of(world).isGameOver);
  EXPECT_TRUE(logged("Car"));
  // Just past the two-second delay before the results.
  seconds(2.05);
  EXPECT_TRUE(shown(hud->gameOverMenu));
  // After the finish a red light no longer sees the car.
  auto& light = mw::build_traffic_light<RuleTrafficLight>(world, "Light", {}, {});
  light.set_phase(RuleTrafficLight::kRed);
  // Read after the finish, so that XP earned by it is not mistaken for the light's doing.
  const auto xp = record().xpoints;
  light.on_collider_entered(*car_collider);
  EXPECT_EQ(record().xpoints, xp);
}

TEST_F(RouteTest, ARunLostOnTimeStaysLostOverTheFinish) {
  // Shortens the limit of a run already built; the 2.1 s below then pass it.
  levels->Levels[0]->time = 2;
  seconds(2.1);
  EXPECT_TRUE(Career::of(world).isTimeOver);
  drive_on_after_the_loss("TIME OVER!");
}

TEST_F(RouteTest, ARunLostOnMistakesStaysLostOverTheFinish) {
  // A new light for each pass, so that each counts as a mistake of its own and the total reaches
  // the three that lose the run.
  for (int i = 0; i < 3; ++i) light(RuleTrafficLight::kRed).on_collider_entered(*car_collider);
  frame();
  EXPECT_EQ(status_->wrongAttempt, 3);
  drive_on_after_the_loss("TOO MANY MISTAKES!");
}

}  // namespace
