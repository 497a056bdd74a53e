// One physics step of a driving scene: the player car at speed on a road mesh, a level's worth
// of static boxes (kerbs, buildings, props) and a few dozen triggers (checkpoints, turns, lights).
#include <benchmark/benchmark.h>

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/physics/physics.h"
#include "platform/vehicle/vehicle.h"

namespace {

using namespace mw;

// Builds the whole scene in its constructor. `physics` and `car` point into `world`, so they are
// valid only as long as this object lives.
struct Scene {
  World world;
  PhysicsWorld* physics = nullptr;
  VehicleController* car = nullptr;

  Scene(int statics, int triggers) {
    log::set_stderr(false);
    physics = &PhysicsWorld::install(world);
    // A 2 km road strip as a 20 x 200 grid of quads.
    auto& road = world.create_object("Road");
    auto& m = road.add_component<MeshCollider>();
    // 21 vertices a row and 201 rows: x runs from -20 to 20 in steps of 2, z from -100 to 1900 in
    // steps of 10.
    for (int z = 0; z <= 200; ++z)
      for (int x = 0; x <= 20; ++x) m.vertices.push_back({static_cast<float>(x) * 2 - 20, 0, static_cast<float>(z) * 10 - 100});
    for (std::uint32_t z = 0; z < 200; ++z)
      for (std::uint32_t x = 0; x < 20; ++x) {
        // A row is 21 vertices long, so a + 21 is the same column one row on. For z = 1, x = 0 the
        // corners are 21, 22, 42 and 43.
        std::uint32_t a = z * 21 + x, b = a + 1, c = a + 21, d = c + 1;
        m.indices.insert(m.indices.end(), {a, c, b, b, c, d});
      }
    for (int i = 0; i < statics; ++i) {
      auto& o = world.create_object("Prop");
      // Props stand in pairs, one on each side, 6 m apart along z. Their centres are 25 to 49 m
      // from the middle, clear of the road's edge at 20.
      float side = i % 2 ? 1.0f : -1.0f;
      o.set_position({side * (25 + static_cast<float>(i % 7) * 4), 2, static_cast<float>(i / 2) * 6 - 100});
      o.add_component<BoxCollider>().size = {3, 4, 3};
    }
    for (int i = 0; i < triggers; ++i) {
      auto& o = world.create_object("Gate");
      o.set_position({0, 1.5f, static_cast<float>(i) * 45});
      auto& t = o.add_component<BoxCollider>();
      t.is_trigger = true;
      t.size = {14, 3, 2};
    }
    VehicleTemplate t;
    t.wheels = {{{-0.8f, 0.49f, 1.45f}, true}, {{0.8f, 0.49f, 1.45f}, true}, {{-0.8f, 0.49f, -1.4f}, false}, {{0.8f, 0.49f, -1.4f}, false}};
    car = &spawn_vehicle(world, t, {0, 0, -90}, Quat::identity(), true, true, true);
    // Throttle is set once and held for the whole run, so the player's input is switched off.
    car->player_input = false;
    car->throttle_input = 1;
  }
};

void BM_DrivingSceneStep(benchmark::State& state) {
  Scene s(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  for (int i = 0; i < 100; ++i) {  // up to speed and settled
    s.car->fixed_update();
    s.physics->step(Time::kFixedDeltaTime);
  }
  for (auto _ : state) {
    s.car->fixed_update();
    s.physics->step(Time::kFixedDeltaTime);
    // Sent back well before the road ends at z = 1900. The clock is paused so that the move is not
    // counted as a step.
    if (s.car->game_object().position().z > 1500) {
      state.PauseTiming();
      s.car->game_object().set_position({0, 0.3f, -90});
      s.car->rigidbody()->teleport();
      state.ResumeTiming();
    }
  }
  state.counters["colliders"] = static_cast<double>(s.physics->collider_count());
}
BENCHMARK(BM_DrivingSceneStep)->Args({300, 40})->Args({1000, 40})->Unit(benchmark::kMicrosecond);

}  // namespace
