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

// The light as the driving rules extend it: on an entry of the player it switches its trigger
// off and back on 5 s later ("ColliderActive"), noting the phase it saw.
class RuleLight : public TrafficLight {
 public:
  std::vector<int> seen;
  void on_collider_entered(Collider& other) override {
    if (other.game_object().tag() != "Player") return;
    disable_collider();
    seen.push_back(current_phase());
    MW_INVOKE(ColliderActive, 5);
  }
  void ColliderActive() { enable_collider(); }
};

// Cars through the stop line at walking pace and at speed: one report each, the trigger being
// off for the rest of the crossing (stay comes on the entry's step too, and must not report
// again); a car that is not the player passes unseen; 5 s later the light sees the next one.
TEST(TrafficLight, TheRulesHookSeesEachCrossingOnce) {
  World world;
  PhysicsWorld::install(world);
  auto& light = build_traffic_light<RuleLight>(world, "Light", {}, Quat::identity(), {100, 100, 100}, {6, 3, 2}, {0, 1.5f, 5});
  light.set_phase(2);
  HeadlessRunner run(world, Time::kFixedDeltaTime);
  auto car = [&](const char* tag, float speed) {
    auto& o = world.create_object("Car");
    o.set_position({0, 1.5f, 0});
    auto& body = world.create_object("Body", &o);
    body.set_tag(tag);
    body.add_component<BoxCollider>().size = {1.8f, 1.4f, 4};
    auto& rb = o.add_component<Rigidbody>();
    rb.use_gravity = false;
    rb.set_velocity({0, 0, speed});
    return &o;
  };
  GameObject* slow = car("Player", 1.5f);  // walking pace: some 4 s inside
  run.seconds(8);
  EXPECT_EQ(light.seen, std::vector<int>{2});
  slow->destroy();
  run.seconds(1);
  EXPECT_TRUE(light.collider_enabled()) << "switched on again 5 s after the entry";
  GameObject* traffic = car("Untagged", 20);
  run.seconds(1);
  EXPECT_EQ(light.seen.size(), 1u) << "only the player's car counts";
  traffic->destroy();
  car("Player", 42);  // 150 km/h: a step or two inside
  run.seconds(1);
  EXPECT_EQ(light.seen, (std::vector<int>{2, 2}));
  EXPECT_FALSE(light.collider_enabled());
}

}  // namespace
}  // namespace mw
