// The traffic's rules, watched from the player's car: the zebra crossing, the give-way line,
// the gap to the car ahead, and the traffic's hits on a traffic car and a pedestrian, each in
// the run report.
#include "run/rules/TrafficRules.h"

#include "platform/scene/registry.h"
#include "platform/scene/scene_file.h"
#include "platform/traffic/road_sign.h"
#include "platform/traffic/traffic_system.h"
#include "run/register_run_components.h"
#include "run/report/RunReport.h"
#include "run/run_world.h"

namespace {

using mw::Vec3;

// A crossroads C at the origin with an arm of 100 m each way (as the traffic's own tests lay
// it out): lanes end 8 m before C, a lane each way on the right; a zebra across the west arm.
class TrafficRulesTest : public run_test::RunWorld {
 protected:
  enum Arm { W, E, S, N };
  static constexpr float kZebraX = -47;
  static int into(Arm a) { return 2 * a; }
  static int out_of(Arm a) { return 2 * a + 1; }

  void SetUp() override {
    RunWorld::SetUp();
    make_run();
    record().xpoints = 1000;
    car->game_object().set_position({300, 0, 300});  // far from the town: its people walk freely
  }

  mw::TrafficSystem& town(mw::SignKind south_sign = mw::SignKind::SpeedLimit) {
    if (south_sign != mw::SignKind::SpeedLimit) {
      auto& sign = world.create_object("Sign");
      sign.set_active(false);
      sign.set_position({5.5f, 0, -12});
      sign.add_component<mw::RoadSign>().kind = south_sign;
      sign.set_active(true);
    }
    auto& o = world.create_object("Traffic");
    o.set_active(false);
    auto& t = o.add_component<mw::TrafficSystem>();
    const Vec3 ends[] = {{-100, 0, 0}, {100, 0, 0}, {0, 0, -100}, {0, 0, 100}};
    const char* names[] = {"W", "E", "S", "N"};
    for (int a = 0; a < 4; ++a) {
      t.lanes.push_back(lane(ends[a], {}, names[a], "C", 3, 8));
      t.lanes.push_back(lane({}, ends[a], "C", names[a], 8, 3));
    }
    t.crossings = {{{kZebraX, 0, 0}, "W", "C"}};
    o.set_active(true);
    auto& density = world.create_object("Density").add_component<mw::TrafficDensity>();
    density.cars = density.pedestrians = density.parked = 0;
    frame();
    rules().Watch(t, {300, 0, 300}, {1, 0, 0}, 0, 0);  // binds the traffic's hooks
    return t;
  }
  static mw::LaneData lane(Vec3 a, Vec3 b, const std::string& from, const std::string& to, float trim_a, float trim_b) {
    const Vec3 h = (b - a) / Vec3::distance(a, b);
    const Vec3 right{h.z, 0, -h.x};
    return {from, to, {a + h * trim_a + right * 2.25f, b - h * trim_b + right * 2.25f}, nullptr, true};
  }
  int connector(const mw::TrafficSystem& t, int in, int out) {
    for (int c : t.graph().lanes[static_cast<std::size_t>(in)].next)
      if (t.graph().lanes[static_cast<std::size_t>(c)].out_lane == out) return c;
    ADD_FAILURE() << "no connector from " << in << " to " << out;
    return -1;
  }
  float length(const mw::TrafficSystem& t, int lane) { return t.graph().lanes[static_cast<std::size_t>(lane)].length(); }
  Vec3 on_lane(const mw::TrafficSystem& t, int lane, float s) { return t.graph().lanes[static_cast<std::size_t>(lane)].point_at(s); }

  TrafficRules& rules() { return *status_->game_object().get_component<TrafficRules>(); }
  std::string shown() { return status_->warningStatus->text; }
  std::string reason() { return status_->reasonStatus ? status_->reasonStatus->text : ""; }
  int fines() { return status_->wrongAttempt; }
};

TEST_F(TrafficRulesTest, TheMonitorBringsItsTrafficRulesAlong) { EXPECT_NE(status_->game_object().get_component<TrafficRules>(), nullptr); }

// Following: the gap is the distance to the car ahead over the player's own speed.
TEST_F(TrafficRulesTest, UnderTwoSecondsBehindForThreeSecondsIsOneFinePerSpell) {
  auto& t = town();
  const float ahead_s = 60;
  t.add_car(into(W), ahead_s, 10, connector(t, into(W), out_of(E)));
  struct Case {
    float behind_m;  // centre to centre
    float speed;
    float seconds;
    int fines;
  } cases[] = {
      {14, 10, 3.2f, 1},  // 1.2 s behind
      {14, 10, 2.8f, 0},  // not for long enough
      {14, 10, 7.0f, 1},  // one spell, one fine
      {30, 10, 5.0f, 0},  // 2.8 s behind
      {14, 2, 5.0f, 0},   // crawling in a queue
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.behind_m + c.seconds);
    rules().Watch(t, {300, 0, 300}, {1, 0, 0}, 0, 0.1f);  // a spell ends away from the car
    const int before = fines();
    for (float at = 0; at < c.seconds; at += 0.1f) rules().Watch(t, on_lane(t, into(W), ahead_s - c.behind_m), {1, 0, 0}, c.speed, 0.1f);
    EXPECT_EQ(fines() - before, c.fines);
    status_->wrongAttempt = 0;
  }
  EXPECT_EQ(shown(), "TOO CLOSE! \n-50 XP");
  EXPECT_EQ(reason(), "1.2 s behind the car ahead for 3 s (keep 2 s)");
}

// The zebra: someone walking across is given way to; someone at the kerb waits for the car.
TEST_F(TrafficRulesTest, DrivingOverAZebraWhileSomeoneWalksAcrossIsOneFine) {
  auto& t = town();
  const auto ped = t.add_pedestrian(into(W), kZebraX + 97 - 3, 1);
  t.send_across(ped, 0);
  const Vec3 on_zebra{kZebraX, 0, -2.25f};
  rules().Watch(t, on_zebra, {1, 0, 0}, 8, 0.02f);
  EXPECT_EQ(fines(), 0) << "waiting at the kerb";
  rules().Watch(t, {kZebraX - 30, 0, -2.25f}, {1, 0, 0}, 8, 0.02f);
  for (int i = 0; i < 500 && t.pedestrians()[ped].state != mw::WalkState::Crossing; ++i) frame();
  ASSERT_EQ(t.pedestrians()[ped].state, mw::WalkState::Crossing);
  rules().Watch(t, on_zebra, {1, 0, 0}, 0.5f, 0.02f);
  EXPECT_EQ(fines(), 0) << "creeping, giving way";
  rules().Watch(t, on_zebra, {1, 0, 0}, 8, 0.02f);
  rules().Watch(t, on_zebra + Vec3{1, 0, 0}, {1, 0, 0}, 8, 0.02f);
  EXPECT_EQ(fines(), 1) << "one fine a passage";
  EXPECT_EQ(shown(), "GIVE WAY TO PEDESTRIANS! \n-100 XP");
  EXPECT_EQ(reason(), "drove over the crossing at 29 km/h with a pedestrian on it");
}

// Over the give-way line of the south arm into C, with a car on the west arm coming.
TEST_F(TrafficRulesTest, PullingOutInFrontOfACarWithPriorityIsAFine) {
  struct Case {
    mw::SignKind sign;
    float car_left_m, car_speed;
    bool fine;
  } cases[] = {
      {mw::SignKind::GiveWay, 20, 10, true},
      {mw::SignKind::Stop, 20, 10, true},
      {mw::SignKind::GiveWay, 38, 8, false},  // nearly 5 s away: room to go
      {mw::SignKind::GiveWay, 20, 0, false},  // standing at its own line, letting the player go
      {mw::SignKind::Priority, 20, 10, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.car_left_m + c.car_speed);
    for (auto* old : world.find_components<mw::TrafficSystem>()) world.destroy(old->game_object());
    for (auto* old : world.find_components<mw::RoadSign>()) world.destroy(old->game_object());
    frame();
    auto& t = town(c.sign);
    t.add_car(into(W), length(t, into(W)) - c.car_left_m, c.car_speed, connector(t, into(W), out_of(E)));
    status_->wrongAttempt = 0;
    rules().Watch(t, on_lane(t, into(S), length(t, into(S)) - 1), {0, 0, 1}, 4, 0.1f);
    rules().Watch(t, {2.25f, 0, -3}, {0, 0, 1}, 4, 0.1f);
    EXPECT_EQ(fines(), c.fine ? 1 : 0);
    if (c.fine) {
      EXPECT_EQ(shown(), "FAILED TO GIVE WAY! \n-100 XP");
    }
  }
  EXPECT_EQ(reason(), "pulled out 20 m (2 s) in front of a car with priority");
}

TEST_F(TrafficRulesTest, HittingATrafficCarIsTheCrashFineAndAPedestrianEndsTheRun) {
  auto& t = town();
  t.on_player_hit_car.run(3, 8);
  EXPECT_EQ(shown(), "CRASHED \n-150 XP");
  EXPECT_EQ(reason(), "hit a traffic car at 29 km/h");
  EXPECT_EQ(fines(), 1);
  EXPECT_FALSE(HudMenuManager::RunDecided(world));
  t.on_player_hit_pedestrian.run(5, 6);
  EXPECT_EQ(shown(), "HIT A PEDESTRIAN! \n-300 XP");
  EXPECT_EQ(reason(), "hit a pedestrian at 22 km/h");
  EXPECT_TRUE(HudMenuManager::RunDecided(world));
  EXPECT_FALSE(Career::of(world).isPlayerWin);
  EXPECT_EQ(record().xpoints, 1000 - 150 - 300);
  // The run report has both, where the car was.
  const auto& events = RunReport::of(world)->events;
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0].rule, "CRASHED");
  EXPECT_EQ(events[1].rule, "HIT A PEDESTRIAN!");
  EXPECT_EQ(events[1].reason, "hit a pedestrian at 22 km/h");
  EXPECT_TRUE(events[1].mistake);
  EXPECT_LT(Vec3::distance(events[1].position, car->game_object().position()), 0.5f);
}

// A designer tunes the traffic's rules in the scene file, beside the monitor: the fields the
// file sets are taken, the rest keep the game's own thresholds, and the monitor brings no
// second set of rules; a field the class does not have is named.
TEST(TrafficRulesScene, TheSceneFileTunesTheThresholdsBesideTheMonitor) {
  mw::ComponentRegistry registry;
  mw::register_platform_components(registry);
  register_run_components(registry);
  auto scene = [&](const std::string& fields) {
    return mw::SceneFile::parse(R"({"objects": [{"name": "HUD", "components": {"CarStatus": {}, "TrafficRules": {)" + fields + "}}}]}",
                                "run.json", registry);
  };
  auto file = scene(R"("minGap": 2.5, "closeFor": 4, "pedestrianFine": 400, "priorityWithin": 5.5)");
  ASSERT_TRUE(file.ok()) << file.error();
  mw::World world;
  auto roots = (*file)->build(world);
  const auto all = roots[0]->get_components<TrafficRules>();
  ASSERT_EQ(all.size(), 1u);
  const TrafficRules& r = *all[0];
  EXPECT_EQ(r.minGap, 2.5f);
  EXPECT_EQ(r.closeFor, 4.0f);
  EXPECT_EQ(r.pedestrianFine, 400);
  EXPECT_EQ(r.priorityWithin, 5.5f);
  // as without a scene file's word
  EXPECT_EQ(r.crossingFine, 100);
  EXPECT_EQ(r.giveWayFine, 100);
  EXPECT_EQ(r.followingFine, 50);
  EXPECT_EQ(r.crashFine, 150);
  auto bad = scene(R"("minGapp": 3)");
  ASSERT_FALSE(bad.ok());
  EXPECT_NE(bad.error().find("minGapp"), std::string::npos) << bad.error();
}

}  // namespace
