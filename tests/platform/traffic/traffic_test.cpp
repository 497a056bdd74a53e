#include "platform/traffic/traffic_light.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/core/headless.h"
#include "platform/physics/physics.h"
#include "platform/render/render.h"

namespace mw {
namespace {

// A light as the game extends it: counts entries and which phase they saw.
class CountingLight : public TrafficLight {
 public:
  std::vector<int> seen;
  void on_collider_entered(Collider&) override { seen.push_back(current_phase()); }
};

TEST(TrafficLight, CyclesDesignerPhasesWithTheirDurations) {
  World world;
  PhysicsWorld::install(world);
  auto& light = build_traffic_light(world, "Light", {}, Quat::identity(), {1.0f, 0.5f, 2.0f});
  HeadlessRunner run(world, 0.02f);
  std::vector<std::pair<int, int>> changes;  // (step, phase)
  int last = light.current_phase();
  EXPECT_EQ(last, 0);
  for (int step = 1; step <= 200; ++step) {
    run.frame();
    if (light.current_phase() != last) changes.push_back({step, last = light.current_phase()});
  }
  // 1 s green, 0.5 s yellow, 2 s red, then green again: steps 50, 75, 175.
  EXPECT_EQ(changes, (std::vector<std::pair<int, int>>{{50, 1}, {75, 2}, {175, 0}}));
  // The shown lamp glows, the others are dark.
  EXPECT_NE(light.phases[0].lamp->get_component<MeshRenderer>()->material.emission, (Color{0, 0, 0, 1}));
  EXPECT_EQ(light.phases[2].lamp->get_component<MeshRenderer>()->material.emission, (Color{0, 0, 0, 1}));
}

TEST(TrafficLight, ReportsEntriesOnlyWhileItsColliderIsEnabled) {
  World world;
  auto& physics = PhysicsWorld::install(world);
  auto& light = build_traffic_light<CountingLight>(world, "Light", {}, Quat::identity(), {100, 100, 100}, {6, 3, 2}, {0, 1.5f, 5});
  light.set_phase(2);
  auto pass = [&] {
    auto& ball = world.create_object("Car");
    ball.set_position({0, 1.5f, 0});
    ball.add_component<SphereCollider>().radius = 0.5f;
    auto& rb = ball.add_component<Rigidbody>();
    rb.use_gravity = false;
    rb.set_velocity({0, 0, 10});
    for (int i = 0; i < 100; ++i) physics.step(0.02f);
    ball.destroy();
  };
  light.disable_collider();
  EXPECT_FALSE(light.collider_enabled());
  pass();
  EXPECT_TRUE(light.seen.empty());
  light.enable_collider();
  pass();
  EXPECT_EQ(light.seen, std::vector<int>{2});
}

}  // namespace
}  // namespace mw
