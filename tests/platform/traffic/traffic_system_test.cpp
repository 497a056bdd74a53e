#include "platform/traffic/traffic_system.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/core/game_object.h"
#include "platform/core/headless.h"
#include "platform/physics/physics.h"
#include "platform/traffic/road_sign.h"
#include "platform/traffic/traffic_light.h"
#include "platform/vehicle/vehicle.h"
#include "traffic_town.h"

namespace mw {
namespace {

TEST_F(TrafficTown, LanesMeetAtTheNodeAndTurnBackAtDeadEnds) {
  auto& t = build();
  const auto& g = t.graph();
  // at the crossroads every lane in goes straight, left and right (never back); at an arm's
  // end the only way on is back
  const auto& west_in = g.lanes[static_cast<std::size_t>(into(W))];
  ASSERT_EQ(west_in.next.size(), 3u);
  std::vector<LaneTurn> turns;
  for (int c : west_in.next) turns.push_back(g.lanes[static_cast<std::size_t>(c)].turn);
  EXPECT_EQ(turns, (std::vector<LaneTurn>{LaneTurn::Straight, LaneTurn::Right, LaneTurn::Left}));
  const auto& west_out = g.lanes[static_cast<std::size_t>(out_of(W))];
  ASSERT_EQ(west_out.next.size(), 1u);
  EXPECT_EQ(g.lanes[static_cast<std::size_t>(west_out.next[0])].turn, LaneTurn::Back);
  // crossing movements conflict; opposite straights and two right turns do not
  const int ws = connector(t, into(W), out_of(E)), es = connector(t, into(E), out_of(W));
  const int ss = connector(t, into(S), out_of(N)), wl = connector(t, into(W), out_of(N));
  const int wr = connector(t, into(W), out_of(S)), er = connector(t, into(E), out_of(N));
  EXPECT_FALSE(g.conflict(ws, es));
  EXPECT_TRUE(g.conflict(ws, ss));
  EXPECT_TRUE(g.conflict(wl, es));
  EXPECT_FALSE(g.conflict(wr, er));
}

TEST_F(TrafficTown, CarStopsAtRedAndGoesOnGreen) {
  auto& light = build_traffic_light(world, "Light", {-14, 0, -6}, Quat::identity(), {8, 2, 20});
  auto& t = build({}, {&light});
  light.set_phase(2);
  const std::size_t car = t.add_car(into(W), 30, 11, connector(t, into(W), out_of(E)));
  for (int i = 0; i < 750; ++i) {  // 15 s: the red lasts 20
    run.frame();
    ASSERT_GE(front_to_line(t, t.cars()[car]), -0.05f) << "over the line on red";
  }
  EXPECT_EQ(t.cars()[car].lane, into(W));
  EXPECT_LT(t.cars()[car].speed, 0.05f);
  EXPECT_LT(front_to_line(t, t.cars()[car]), 3.0f) << "stops at the line, not far before it";
  EXPECT_TRUE(t.cars()[car].braking);
  light.set_phase(0);
  seconds(8);
  EXPECT_EQ(t.cars()[car].lane, out_of(E)) << "drove on across the node";
  EXPECT_GT(t.cars()[car].speed, 3);
}

// A car coming up behind something standing in its lane stops short of it and stays there:
// a car waiting at red, or the player's car.
class StoppedAhead : public TrafficTown, public ::testing::WithParamInterface<bool> {};

TEST_P(StoppedAhead, CarKeepsAGapBehindIt) {
  const bool player = GetParam();
  auto& light = build_traffic_light(world, "Light", {-14, 0, -6}, Quat::identity(), {60, 2, 60});
  auto& t = build({}, {&light});
  light.set_phase(2);
  const int way = connector(t, into(W), out_of(E));
  const float lane_start = -97;  // x of the lane's start
  float back = 0;                // s of the back of whatever stands ahead
  std::size_t waiting = 0;
  if (player) {
    VehicleTemplate tpl;
    auto& v = spawn_vehicle(world, tpl, {lane_start + 60, 1, -2.25f}, Quat::euler(0, 90, 0), true, true, false);
    seconds(1);  // it settles on the ground
    back = v.game_object().position().x - tpl.body_size.z / 2 - lane_start;
  } else {
    waiting = t.add_car(into(W), t.graph().lanes[static_cast<std::size_t>(into(W))].length() - 3, 0, way);
    back = t.cars()[waiting].s - t.carLength / 2;
  }
  const auto car = t.add_car(into(W), 2, 11, way);
  float closest = 1e9f;
  for (int i = 0; i < 750; ++i) {  // 15 s
    run.frame();
    closest = std::min(closest, back - (t.cars()[car].s + t.carLength / 2));
  }
  const float gap = back - (t.cars()[car].s + t.carLength / 2);
  EXPECT_LT(t.cars()[car].speed, 0.05f);
  EXPECT_GT(closest, 1.0f) << "never closer than a metre";
  EXPECT_NEAR(gap, t.minGap, 1.5f);
  EXPECT_EQ(t.cars()[car].lane, into(W));
  // what the rules see: the one ahead, from the car's centre to its back
  const GapAhead seen = t.gap_ahead(into(W), t.cars()[car].s);
  ASSERT_TRUE(seen.found);
  EXPECT_EQ(seen.player, player);
  const float back_now = player ? back : t.cars()[waiting].s - t.carLength / 2;  // it crept up to its line
  EXPECT_NEAR(seen.distance, back_now - t.cars()[car].s, 0.3f);
}

INSTANTIATE_TEST_SUITE_P(Traffic, StoppedAhead, ::testing::Bool(),
                         [](const auto& row) { return row.param ? "Player" : "CarAtRed"; });

// Give way: the car from the south waits while one comes from the west across its way, and
// goes after it; at a stop sign it stops first even with nothing coming.
TEST_F(TrafficTown, GivesWayWhereItsSignSays) {
  auto& sign = world.create_object("GiveWay");
  sign.set_active(false);
  sign.set_position({5.5f, 0, -12});
  sign.add_component<RoadSign>().kind = SignKind::GiveWay;
  sign.set_active(true);
  auto& t = build();
  const float south_len = t.graph().lanes[static_cast<std::size_t>(into(S))].length();
  const float west_len = t.graph().lanes[static_cast<std::size_t>(into(W))].length();
  const auto yielding = t.add_car(into(S), south_len - 22, 8, connector(t, into(S), out_of(N)));
  const auto priority = t.add_car(into(W), west_len - 45, 10, connector(t, into(W), out_of(E)));
  bool priority_crossed = false, yielding_went_first = false, rules_saw_priority = false;
  const int node = t.graph().node("C");
  for (int i = 0; i < 1000 && t.cars()[yielding].lane != out_of(N); ++i) {
    run.frame();
    for (int k : t.priority_cars_approaching(node, into(S))) rules_saw_priority |= k == static_cast<int>(priority);
    const bool crossing = t.graph().lanes[static_cast<std::size_t>(t.cars()[priority].lane)].connector;
    priority_crossed = priority_crossed || crossing || t.cars()[priority].lane == out_of(E);
    if (!priority_crossed && t.cars()[yielding].lane != into(S)) yielding_went_first = true;
    if (crossing) {
      ASSERT_EQ(t.cars()[yielding].lane, into(S)) << "in the node while the other crosses";
    }
  }
  EXPECT_FALSE(yielding_went_first);
  EXPECT_TRUE(priority_crossed);
  EXPECT_TRUE(rules_saw_priority);
  EXPECT_EQ(t.cars()[yielding].lane, out_of(N)) << "went on once the way was clear";
}

TEST_F(TrafficTown, StopsFullyAtAStopSignThenGoes) {
  auto& sign = world.create_object("Stop");
  sign.set_active(false);
  sign.set_position({5.5f, 0, -12});
  sign.add_component<RoadSign>().kind = SignKind::Stop;
  sign.set_active(true);
  auto& t = build();
  const float len = t.graph().lanes[static_cast<std::size_t>(into(S))].length();
  const auto car = t.add_car(into(S), len - 40, 10, connector(t, into(S), out_of(N)));
  float slowest_near_line = 1e9f;
  for (int i = 0; i < 750 && t.cars()[car].lane == into(S); ++i) {
    run.frame();
    if (front_to_line(t, t.cars()[car]) < 3) slowest_near_line = std::min(slowest_near_line, t.cars()[car].speed);
  }
  EXPECT_LT(slowest_near_line, 0.2f);
  seconds(6);
  EXPECT_EQ(t.cars()[car].lane, out_of(N));
}

// The player's car standing at the line from the south: a car coming from the west stands back
// for it, unless the player's lane gives way to the car's (a give-way or stop sign on the
// player's side only), when the car keeps coming through.
struct WaitingPlayerCase {
  const char* name;
  bool player_gives_way, car_gives_way;
  bool car_stands_back;
};

class WaitingPlayer : public TrafficTown, public ::testing::WithParamInterface<WaitingPlayerCase> {};

TEST_P(WaitingPlayer, CarWithPriorityComesThrough) {
  const WaitingPlayerCase k = GetParam();
  auto give_way_sign = [&](Vec3 at) {
    auto& sign = world.create_object("GiveWay");
    sign.set_active(false);
    sign.set_position(at);
    sign.add_component<RoadSign>().kind = SignKind::GiveWay;
    sign.set_active(true);
  };
  if (k.player_gives_way) give_way_sign({5.5f, 0, -12});
  if (k.car_gives_way) give_way_sign({-12, 0, -5.5f});
  auto& t = build();
  VehicleTemplate tpl;
  spawn_vehicle(world, tpl, {2.25f, 1, -8 - tpl.body_size.z / 2 - 0.5f}, Quat::identity(), true, true, false);
  seconds(1);  // it settles on the ground, at rest before its line
  const float west_len = t.graph().lanes[static_cast<std::size_t>(into(W))].length();
  const auto car = t.add_car(into(W), west_len - 30, 10, connector(t, into(W), out_of(E)));
  float slowest = 1e9f;
  for (int i = 0; i < 200 && t.cars()[car].lane == into(W); ++i) {  // 4 s
    run.frame();
    slowest = std::min(slowest, t.cars()[car].speed);
  }
  if (k.car_stands_back) {
    EXPECT_LT(slowest, 4.0f);
    EXPECT_EQ(t.cars()[car].lane, into(W)) << "held at its line for the waiting player";
    EXPECT_GT(front_to_line(t, t.cars()[car]), -0.05f);
  } else {
    EXPECT_GT(slowest, 4.0f) << "slowed down for a player who has to give way";
    EXPECT_NE(t.cars()[car].lane, into(W)) << "went on into the junction";
  }
}

INSTANTIATE_TEST_SUITE_P(Traffic, WaitingPlayer,
                         ::testing::Values(WaitingPlayerCase{"NoSigns", false, false, true},
                                           WaitingPlayerCase{"PlayerGivesWay", true, false, false},
                                           WaitingPlayerCase{"BothGiveWay", true, true, true}),
                         [](const auto& row) { return std::string(row.param.name); });

// A pedestrian at a zebra waits while a car comes too close to stop, and crosses once it has
// gone; a car far enough away stops for the one crossing.
struct ZebraCase {
  float car_s, car_speed;
  bool waits;  // the pedestrian lets the car by
};

class Zebra : public TrafficTown, public ::testing::WithParamInterface<ZebraCase> {};

TEST_P(Zebra, PedestrianWaitsForAGap) {
  const ZebraCase k = GetParam();
  constexpr float kZebra = 50;  // along the lane from the west
  auto& t = build({{{-97 + kZebra, 0, 0}, "W", "C"}});
  const auto ped = t.add_pedestrian(into(W), kZebra - 3, 1);
  t.send_across(ped, 0);
  ASSERT_EQ(t.pedestrians()[ped].state, WalkState::Waiting);
  const auto car = t.add_car(into(W), k.car_s, k.car_speed, connector(t, into(W), out_of(E)));
  run.frame();
  EXPECT_EQ(t.crossing_near({-97 + kZebra, 0, 3}, 6), 0);
  EXPECT_EQ(t.pedestrians_at_crossing(0), std::vector<int>{static_cast<int>(ped)}) << "at its kerb, or on it";
  bool crossed = false, waited_for_car = false, reached_far_side = false, car_on_crossing_with_pedestrian = false;
  for (int i = 0; i < 1500; ++i) {
    run.frame();
    const auto& p = t.pedestrians()[ped];
    const auto& c = t.cars()[car];
    const bool car_past = c.lane != into(W) || c.s - t.carLength / 2 > kZebra;
    const bool car_on_crossing = c.lane == into(W) && c.s + t.carLength / 2 > kZebra - 1.5f && c.s - t.carLength / 2 < kZebra + 1.5f;
    if (p.state == WalkState::Crossing) crossed = true;
    // the car's lane runs 2.25 m south of the centre line
    const bool in_cars_way = std::abs(p.position.z + 2.25f) < 3;
    if (p.state == WalkState::Crossing && in_cars_way && car_on_crossing) car_on_crossing_with_pedestrian = true;
    if (p.state == WalkState::Waiting && !crossed && car_past) waited_for_car = true;
    if (p.lane == out_of(W)) reached_far_side = true;
  }
  EXPECT_TRUE(crossed);
  EXPECT_EQ(waited_for_car, k.waits);
  EXPECT_FALSE(car_on_crossing_with_pedestrian);
  EXPECT_TRUE(reached_far_side);
}

INSTANTIATE_TEST_SUITE_P(Traffic, Zebra, ::testing::Values(ZebraCase{27, 11, true}, ZebraCase{0, 8, false}),
                         [](const auto& row) { return row.param.waits ? "CarTooClose" : "CarFarOff"; });

// The same seed places the same town and moves it the same way, step by step.
TEST(TrafficDeterminism, SameSeedSamePositions) {
  auto positions = [](std::uint64_t seed) {
    World world;
    PhysicsWorld::install(world);
    world.random().seed(seed);
    HeadlessRunner run(world, 0.02f);
    auto& t = TrafficTown::make_town(world, run, {{{-47, 0, 0}, "W", "C"}}, {}, 8, 10);
    run.seconds(30);
    std::vector<Vec3> out;
    for (const auto& c : t.cars()) out.push_back(c.position);
    for (const auto& p : t.pedestrians()) out.push_back(p.position);
    return out;
  };
  const auto a = positions(42);
  EXPECT_EQ(a.size(), 18u);
  EXPECT_EQ(a, positions(42));
  EXPECT_NE(a, positions(43));
}

// A car behind a parked one passes it on the other lane when that is clear, and waits behind
// it while a car comes the other way.
class ParkedAhead : public TrafficTown, public ::testing::WithParamInterface<bool> {};

TEST_P(ParkedAhead, PassesWhenTheOtherLaneIsClear) {
  const bool oncoming = GetParam();
  auto& t = build();
  const auto parked = t.add_parked_car(into(W), 50);
  const auto car = t.add_car(into(W), 5, 8, connector(t, into(W), out_of(E)));
  std::size_t other = 0;
  if (oncoming) other = t.add_car(out_of(W), 10, 8);  // from C towards the west, 37 m past the parked car
  float closest = 1e9f, widest = 0;
  bool passed_while_oncoming_near = false, went_on = false;
  for (int i = 0; i < 1750 && !went_on; ++i) {  // the one coming turns back at the arm's end: a long wait
    run.frame();
    const auto& c = t.cars()[car];
    went_on = c.lane == out_of(E) && c.offset == 0;
    if (c.lane == into(W) && c.s < t.cars()[parked].s) closest = std::min(closest, Vec3::distance(c.position, t.cars()[parked].position));
    widest = std::min(widest, c.offset);
    if (oncoming && c.offset < -1 && Vec3::distance(c.position, t.cars()[other].position) < 30) passed_while_oncoming_near = true;
  }
  EXPECT_GT(closest, 3.0f) << "never ran into the parked car";
  EXPECT_LT(widest, -4.0f) << "went over into the other lane";
  EXPECT_FALSE(passed_while_oncoming_near);
  EXPECT_TRUE(went_on) << "and on, back in its lane";
  EXPECT_EQ(t.cars()[parked].s, 50) << "the parked car stays";
}

INSTANTIATE_TEST_SUITE_P(Traffic, ParkedAhead, ::testing::Bool(),
                         [](const auto& row) { return row.param ? "CarComing" : "Clear"; });

// The player's car running into a traffic car is reported with the car's id; the car is then
// the simulation's for a while, and later drives again as traffic elsewhere.
TEST_F(TrafficTown, ReportsThePlayerHittingACar) {
  auto& light = build_traffic_light(world, "Light", {-14, 0, -6}, Quat::identity(), {60, 2, 60});
  auto& t = build({}, {&light});
  light.set_phase(2);
  const auto car = t.add_car(into(W), t.graph().lanes[static_cast<std::size_t>(into(W))].length() - 3, 0,
                             connector(t, into(W), out_of(E)));
  struct Probe : Component {};
  auto& probe = world.create_object("Probe").add_component<Probe>();
  std::vector<int> hits;
  t.on_player_hit_car.add(probe, [&](int id, float) { hits.push_back(id); });
  VehicleTemplate tpl;
  auto& v = spawn_vehicle(world, tpl, {t.cars()[car].position.x - 12, 1, -2.25f}, Quat::euler(0, 90, 0), true, true, false);
  seconds(0.5);
  v.game_object().get_component<Rigidbody>()->set_velocity({9, 0, 0});
  seconds(2);
  EXPECT_EQ(hits, std::vector<int>{t.cars()[car].id});
  auto* body = t.cars()[car].object->get_component<Rigidbody>();
  EXPECT_FALSE(body->is_kinematic());
  seconds(20);
  EXPECT_TRUE(body->is_kinematic());
  EXPECT_GT(Vec3::distance(t.cars()[car].position, v.game_object().position()), 60);
}

}  // namespace
}  // namespace mw
