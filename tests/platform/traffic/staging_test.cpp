// What the level validator's driving styles stage in the traffic: each hook places what it says
// where it says, the same way from the same seed, and refuses a place that does not exist.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "platform/core/log.h"
#include "platform/traffic/road_sign.h"
#include "traffic_town.h"

namespace mw {
namespace {

constexpr float kZebraS = 50;  // along the western arm's lane in, where its zebra lies

float flat_distance(Vec3 a, Vec3 b) { return std::hypot(a.x - b.x, a.z - b.z); }

// The crossroads with a zebra on the western arm and a give-way sign on the southern one.
class Staging : public TrafficTown {
 public:
  TrafficSystem& build_town() {
    auto& sign = world.create_object("GiveWay");
    sign.set_active(false);
    sign.set_position({5.5f, 0, -12});
    sign.add_component<RoadSign>().kind = SignKind::GiveWay;
    sign.set_active(true);
    return build({{{-97 + kZebraS, 0, 0}, "W", "C"}});
  }
  const Lane& lane_of(const TrafficSystem& t, int lane) const { return t.graph().lanes[static_cast<std::size_t>(lane)]; }
};

TEST_F(Staging, AStagedCarKeepsItsLaneAndItsOwnSpeed) {
  auto& t = build_town();
  struct Case {
    int lane;
    float s, speed;
  };
  const Case cases[] = {{into(E), 10, 3}, {into(N), 30, 6}, {out_of(S), 50, 1.5f}};
  for (const Case& k : cases) {
    const int i = t.stage_car_ahead(k.lane, k.s, k.speed);
    ASSERT_GE(i, 0);
    const auto& c = t.cars()[static_cast<std::size_t>(i)];
    EXPECT_EQ(c.lane, k.lane);
    EXPECT_FLOAT_EQ(c.s, k.s);
    EXPECT_FLOAT_EQ(c.speed, k.speed);
    EXPECT_LT(flat_distance(c.position, lane_of(t, k.lane).point_at(k.s)), 0.01f);
  }
  seconds(4);
  // each keeps to its own speed, under the limit's 10 m/s that traffic would take
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const auto& c = t.cars()[i];
    EXPECT_EQ(c.lane, cases[i].lane);
    EXPECT_NEAR(c.speed, cases[i].speed, 0.05f) << "car " << i;
    EXPECT_NEAR(c.s, cases[i].s + 4 * cases[i].speed, 0.3f) << "car " << i;
  }
}

TEST_F(Staging, APriorityCarComesOnALaneThatHasPriorityOverTheGiveWay) {
  auto& t = build_town();
  const int node = t.graph().node("C");
  ASSERT_EQ(lane_of(t, into(S)).rule, LaneRule::GiveWay);
  const int i = t.stage_priority_car(node, into(S), 18, 5);
  ASSERT_GE(i, 0);
  const auto& c = t.cars()[static_cast<std::size_t>(i)];
  const Lane& l = lane_of(t, c.lane);
  EXPECT_NE(c.lane, into(S));
  EXPECT_EQ(l.to_node, node);
  EXPECT_FALSE(l.connector);
  EXPECT_NE(l.rule, LaneRule::GiveWay);
  EXPECT_NEAR(l.length() - c.s, 18, 0.01f);
  EXPECT_FLOAT_EQ(c.speed, 5);
  const auto seen = t.priority_cars_approaching(node, into(S));
  EXPECT_NE(std::find(seen.begin(), seen.end(), i), seen.end()) << "the rules see it as the car to give way to";
}

// Set out across the zebra from the far kerb at once, though a car comes too close to stop.
TEST_F(Staging, APedestrianOnTheZebraSetsOutFromTheFarKerbAtOnce) {
  auto& t = build_town();
  t.add_car(into(W), kZebraS - 15, 9, connector(t, into(W), out_of(E)));
  const int i = t.stage_pedestrian_on_crossing(0, into(W));
  ASSERT_GE(i, 0);
  const auto& p = t.pedestrians()[static_cast<std::size_t>(i)];
  EXPECT_EQ(p.state, WalkState::Crossing);
  EXPECT_EQ(p.crossing, 0);
  // the far kerb: the pavement of the lane out to the west, north of the road
  EXPECT_NEAR(p.position.x, -97 + kZebraS, 0.5f);
  EXPECT_NEAR(p.position.z, 2.25f + 2.7f, 0.3f);
  EXPECT_LT(p.heading.z, -0.9f) << "facing across, towards the car's lane";
  EXPECT_EQ(t.pedestrians_at_crossing(0), std::vector<int>{i});
  const Vec3 start = p.position;
  seconds(1);
  EXPECT_EQ(t.pedestrians()[static_cast<std::size_t>(i)].state, WalkState::Crossing);
  EXPECT_GT(flat_distance(t.pedestrians()[static_cast<std::size_t>(i)].position, start), 1.0f);
}

// Stands in the middle of the lane while it holds (a car coming stops short of it), then walks
// on over the road to the far pavement, and the car goes on.
TEST_F(Staging, APedestrianInTheLaneStandsThereThenWalksOnAcross) {
  auto& t = build_town();
  constexpr float kAt = 70, kHold = 10;
  const auto car = t.add_car(into(W), 40, 8, connector(t, into(W), out_of(E)));
  const int i = t.stage_pedestrian_in_lane(into(W), kAt, kHold);
  ASSERT_GE(i, 0);
  const auto& p = t.pedestrians()[static_cast<std::size_t>(i)];
  const Vec3 spot = lane_of(t, into(W)).point_at(kAt);
  EXPECT_EQ(p.state, WalkState::Crossing);
  EXPECT_LT(flat_distance(p.position, spot), 0.1f) << "on the lane's middle";
  EXPECT_EQ(t.pedestrians_on_road_near(spot, 1), std::vector<int>{i});
  float closest = 1e9f;
  for (int k = 0; k < 450; ++k) {  // 9 s, within the hold
    run.frame();
    closest = std::min(closest, kAt - (t.cars()[car].s + t.carLength / 2));
    ASSERT_LT(flat_distance(t.pedestrians()[static_cast<std::size_t>(i)].position, spot), 0.1f) << "still standing";
  }
  EXPECT_LT(t.cars()[car].speed, 0.1f) << "the car waits for it";
  EXPECT_GT(closest, 1.0f);
  for (int k = 0; k < 500 && t.pedestrians()[static_cast<std::size_t>(i)].state != WalkState::Walking; ++k) run.frame();
  EXPECT_EQ(t.pedestrians()[static_cast<std::size_t>(i)].lane, out_of(W)) << "over on the far pavement";
  EXPECT_EQ(t.pedestrians()[static_cast<std::size_t>(i)].state, WalkState::Walking);
  seconds(8);
  EXPECT_NE(t.cars()[car].lane, into(W)) << "the car went on";
}

// Everything staged, and where it is ten seconds on: the traffic's own draws (the walkers'
// pace, the staged cars' turns) come from the world's seed.
std::vector<float> staged_after(std::uint64_t seed) {
  World world;
  PhysicsWorld::install(world);
  world.random().seed(seed);
  HeadlessRunner run(world, 0.02f);
  auto& t = TrafficTown::make_town(world, run, {{{-97 + kZebraS, 0, 0}, "W", "C"}}, {}, 0, 0);
  t.stage_car_ahead(TrafficTown::into(TrafficTown::E), 60, 7);
  t.stage_priority_car(t.graph().node("C"), TrafficTown::into(TrafficTown::S), 18, 5);
  t.stage_pedestrian_on_crossing(0, TrafficTown::into(TrafficTown::W));
  t.stage_pedestrian_in_lane(TrafficTown::into(TrafficTown::N), 40, 1);
  run.seconds(10);
  std::vector<float> out;
  for (const auto& c : t.cars()) out.insert(out.end(), {static_cast<float>(c.lane), c.s, c.speed});
  for (const auto& p : t.pedestrians()) out.insert(out.end(), {p.position.x, p.position.z, p.speed});
  return out;
}

TEST(StagingDeterminism, TheSameSeedStagesTheSameWay) {
  const auto a = staged_after(7);
  ASSERT_EQ(a.size(), 12u);
  EXPECT_EQ(a, staged_after(7));
  EXPECT_NE(a, staged_after(8));
}

TEST_F(Staging, APlaceThatDoesNotExistIsRefusedAndNothingIsPlaced) {
  auto& t = build_town();
  const int node = t.graph().node("C");
  const int roads = t.graph().road_lane_count;
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    const char* what;
    std::function<int()> stage;
  };
  const Case cases[] = {
      {"car on no lane", [&] { return t.stage_car_ahead(-1, 10, 5); }},
      {"car on a connector", [&] { return t.stage_car_ahead(roads, 1, 5); }},
      {"car past the lane's end", [&] { return t.stage_car_ahead(into(W), 200, 5); }},
      {"car before the lane's start", [&] { return t.stage_car_ahead(into(W), -1, 5); }},
      {"car backwards", [&] { return t.stage_car_ahead(into(W), 10, -2); }},
      {"car at no speed at all", [&] { return t.stage_car_ahead(into(W), 10, nan); }},
      {"zebra that is not there", [&] { return t.stage_pedestrian_on_crossing(1, into(W)); }},
      {"zebra -1", [&] { return t.stage_pedestrian_on_crossing(-1, into(W)); }},
      {"zebra on another road", [&] { return t.stage_pedestrian_on_crossing(0, into(S)); }},
      {"zebra from no lane", [&] { return t.stage_pedestrian_on_crossing(0, 99); }},
      {"walker on no lane", [&] { return t.stage_pedestrian_in_lane(-1, 10, 3); }},
      {"walker on a connector", [&] { return t.stage_pedestrian_in_lane(roads + 2, 1, 3); }},
      {"walker past the lane's end", [&] { return t.stage_pedestrian_in_lane(into(W), 120, 3); }},
      {"walker holding for less than nothing", [&] { return t.stage_pedestrian_in_lane(into(W), 10, -1); }},
      {"priority at no node", [&] { return t.stage_priority_car(-1, into(S), 18, 5); }},
      {"priority over a lane into another node", [&] { return t.stage_priority_car(node, out_of(S), 18, 5); }},
      {"priority farther out than any lane", [&] { return t.stage_priority_car(node, into(S), 150, 5); }},
      {"priority from behind the line", [&] { return t.stage_priority_car(node, into(S), -5, 5); }},
      {"priority backwards", [&] { return t.stage_priority_car(node, into(S), 18, -1); }},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.stage(), -1) << c.what;
    EXPECT_TRUE(t.cars().empty()) << c.what;
    EXPECT_TRUE(t.pedestrians().empty()) << c.what;
  }
}

// The level's start says what it placed, once, under the traffic's tag.
TEST_F(Staging, PlacingATownLogsItsCarsAndPedestriansOnce) {
  std::vector<std::string> lines;
  log::set_sink([&](log::Level, std::string_view tag, std::string_view m) {
    if (tag == "traffic") lines.emplace_back(m);
  });
  auto& t = build({}, {}, 3, 4);
  log::set_sink(nullptr);
  ASSERT_EQ(t.cars().size(), 3u);
  EXPECT_EQ(lines, std::vector<std::string>{"3 cars, 4 pedestrians"});
}

}  // namespace
}  // namespace mw
