#pragma once
// The traffic tests' town: a crossroads with an arm each way, built as the town's builder lays
// one out, the system found and populated by a density of the test's choosing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/game_object.h"
#include "platform/core/headless.h"
#include "platform/physics/physics.h"
#include "platform/traffic/traffic_light.h"
#include "platform/traffic/traffic_system.h"

namespace mw {

// A crossroads as the town's builder lays one out: the node C at the origin, an arm of 100 m
// to each side, a lane each way on the right, ending 8 m before C's centre (the stop line)
// and 3 m before each arm's far end, where cars turn back.
class TrafficTown : public ::testing::Test {
 public:
  enum Arm { W, E, S, N };
  static Vec3 end_of(Arm a) {
    static const Vec3 k[] = {{-100, 0, 0}, {100, 0, 0}, {0, 0, -100}, {0, 0, 100}};
    return k[a];
  }
  static const char* name_of(Arm a) { return a == W ? "W" : a == E ? "E" : a == S ? "S" : "N"; }
  static LaneData lane(Vec3 a, Vec3 b, const std::string& from, const std::string& to, float trim_a, float trim_b) {
    Vec3 h = (b - a) / Vec3::distance(a, b);
    Vec3 right{h.z, 0, -h.x};
    return {from, to, {a + h * trim_a + right * 2.25f, b - h * trim_b + right * 2.25f}, nullptr, true};
  }
  // Lanes in the order: W->C, C->W, E->C, C->E, S->C, C->S, N->C, C->N.
  static int into(Arm a) { return 2 * a; }
  static int out_of(Arm a) { return 2 * a + 1; }

  void SetUp() override {
    // Traffic draws its routes and spawn spots from the world's random source: a fixed seed makes
    // each case the same every run (a respawn spot drawn anew each run once fell under 60 m).
    world.random().seed(1);
    PhysicsWorld::install(world);
    auto& ground = world.create_object("Ground");
    ground.set_position({0, -0.5f, 0});
    ground.add_component<BoxCollider>().size = {400, 1, 400};
  }

  // Builds the system with these crossings, lights on the lanes into C (W, E, S, N in order)
  // and a density of `cars` and `pedestrians`.
  TrafficSystem& build(std::vector<CrossingData> crossings = {}, std::vector<TrafficLight*> lights = {}, int cars = 0,
                       int pedestrians = 0) {
    return make_town(world, run, std::move(crossings), std::move(lights), cars, pedestrians);
  }
  static TrafficSystem& make_town(World& world, HeadlessRunner& run, std::vector<CrossingData> crossings,
                                  std::vector<TrafficLight*> lights, int cars, int pedestrians) {
    auto& o = world.create_object("Traffic");
    o.set_active(false);
    auto& t = o.add_component<TrafficSystem>();
    for (Arm a : {W, E, S, N}) {
      t.lanes.push_back(lane(end_of(a), {}, name_of(a), "C", 3, 8));
      t.lanes.push_back(lane({}, end_of(a), "C", name_of(a), 8, 3));
    }
    for (std::size_t i = 0; i < lights.size(); ++i) t.lanes[2 * i].light = lights[i];
    t.crossings = std::move(crossings);
    o.set_active(true);
    auto& d = world.create_object("Density");
    auto& density = d.add_component<TrafficDensity>();
    density.cars = cars;
    density.pedestrians = pedestrians;
    density.parked = 0;
    density.speedLimit = 40;
    run.frame();  // the system finds the density and places nothing
    return t;
  }
  int connector(const TrafficSystem& t, int in, int out) {
    for (int c : t.graph().lanes[static_cast<std::size_t>(in)].next)
      if (t.graph().lanes[static_cast<std::size_t>(c)].out_lane == out) return c;
    ADD_FAILURE() << "no connector from lane " << in << " to " << out;
    return -1;
  }
  static float front_to_line(const TrafficSystem& t, const TrafficCarState& c) {
    return t.graph().lanes[static_cast<std::size_t>(c.lane)].length() - c.s - t.carLength / 2;
  }
  void seconds(double s) { run.seconds(s); }

  World world;
  HeadlessRunner run{world, 0.02f};
};

}  // namespace mw
