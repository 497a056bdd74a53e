#include "platform/traffic/traffic_junction.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "platform/core/headless.h"
#include "platform/physics/physics.h"
#include "platform/render/render.h"
#include "platform/traffic/traffic_light.h"

namespace mw {
namespace {

// A crossroads as the town lays one out: the junction at the origin and, for the cars coming
// from each side, a flashing head on their right before the junction, turned towards them.
class Crossroads : public ::testing::Test {
 protected:
  struct Approach {
    const char* from;
    Vec3 heading;
  };
  static constexpr Approach kApproaches[] = {{"south", {0, 0, 1}}, {"west", {1, 0, 0}}, {"north", {0, 0, -1}}, {"east", {-1, 0, 0}}};

  void SetUp() override {
    PhysicsWorld::install(world);
    junction = &add_junction({0, 0, 0});
  }
  static Vec3 post(Vec3 heading) { return heading * -6 + Vec3{heading.z, 0, -heading.x} * 5.5f; }
  static Quat facing_cars(Vec3 heading) {
    return Quat::euler(0, std::atan2(heading.x, heading.z) * 180 / 3.14159265f + 180, 0);
  }
  TrafficJunction& add_junction(Vec3 at) {
    auto& o = world.create_object("Junction");
    o.set_active(false);
    o.set_position(at);
    auto& j = o.add_component<TrafficJunction>();
    for (const auto& a : kApproaches) {
      auto& h = world.create_object(a.from, &o);
      h.set_local_position(post(a.heading));
      h.set_rotation(facing_cars(a.heading));
      h.add_component<TrafficLight>().mode = LightMode::Flashing;
      heads[a.from] = h.get_component<TrafficLight>();
    }
    o.set_active(true);
    return j;
  }
  // A level's own light for the cars coming from the south, where their head stands.
  TrafficLight& level_light(Vec3 offset = {}) {
    return build_traffic_light(world, "LevelLight", post({0, 0, 1}) + offset, facing_cars({0, 0, 1}), {7, 2, 9});
  }
  // The phase each head shows, -1 while dark.
  std::map<std::string, int> shown() {
    std::map<std::string, int> out;
    for (auto& [name, h] : heads) {
      out[name] = -1;
      for (int i = 0; i < static_cast<int>(h->phases.size()); ++i)
        if (h->lamp_lit(i)) out[name] = i;
    }
    return out;
  }
  bool all_flashing() {
    for (auto& [name, h] : heads)
      if (!h->flashing() || !h->game_object().active_self()) return false;
    return true;
  }

  World world;
  TrafficJunction* junction = nullptr;
  std::map<std::string, TrafficLight*> heads;
};

// Nobody controls the junction: every head blinks amber (half a second lit, half dark), shows
// no other colour and has no stop-line volume to judge a crossing by.
TEST_F(Crossroads, UncontrolledHeadsBlinkAmberAndJudgeNothing) {
  HeadlessRunner run(world, Time::kFixedDeltaTime);
  std::vector<std::pair<int, int>> changes;  // (step, amber lit)
  int lit = -2;
  for (int step = 0; step < 100; ++step) {
    auto now = shown();
    for (auto& [name, phase] : now) ASSERT_EQ(phase, now.begin()->second) << name << " blinks with the others";
    ASSERT_TRUE(now.begin()->second == -1 || now.begin()->second == TrafficLight::kAmber);
    if (now.begin()->second != lit) changes.push_back({step, lit = now.begin()->second});
    run.frame();
  }
  EXPECT_EQ(changes, (std::vector<std::pair<int, int>>{{0, 1}, {25, -1}, {50, 1}, {75, -1}}));
  for (auto& [name, h] : heads) {
    EXPECT_EQ(h->trigger, nullptr) << name;
    std::vector<GameObject*> todo{&h->game_object()};
    while (!todo.empty()) {
      auto* o = todo.back();
      todo.pop_back();
      for (auto* c : o->children()) todo.push_back(c);
      // Only the solid post: no volume that could judge a crossing.
      if (auto* c = o->get_component<Collider>()) {
        EXPECT_TRUE(!c->is_trigger && o->name() == "Pole") << o->name();
      }
      EXPECT_EQ(o->get_component<Light>(), nullptr) << o->name() << ": the lamps only glow";
    }
  }
}

// When a times of phase changes, as (seconds, phase) from a run of samples.
std::vector<std::pair<double, int>> changes_of(const std::vector<int>& samples, double dt) {
  std::vector<std::pair<double, int>> out;
  for (std::size_t i = 1; i < samples.size(); ++i)
    if (samples[i] != samples[i - 1]) out.push_back({static_cast<double>(i) * dt, samples[i]});
  return out;
}

void expect_changes(const std::vector<std::pair<double, int>>& got, const std::vector<std::pair<double, int>>& want) {
  ASSERT_EQ(got.size(), want.size());
  for (std::size_t i = 0; i < got.size(); ++i) {
    EXPECT_EQ(got[i].second, want[i].second) << i;
    EXPECT_NEAR(got[i].first, want[i].first, 0.045) << i << ": at most a step behind the leader";
  }
}

// A level's light at the junction: the head on its own approach steps aside, the head facing
// it shows its phase, the crossing road red while it is green or yellow and green while it is
// red but for the leader's yellow and a second of all-red before the leader turns green.
TEST_F(Crossroads, HeadsFollowTheLevelsLightAsTheCrossingRoadWould) {
  auto& leader = level_light();
  EXPECT_FALSE(heads["south"]->game_object().active_self()) << "the level's own pole stands there";
  EXPECT_EQ(junction->leaders().size(), 1u);
  HeadlessRunner run(world, Time::kFixedDeltaTime);
  std::vector<int> lead, north, west, east;
  for (int step = 0; step < 1000; ++step) {  // 20 s: a whole cycle of 18 s and the next green
    run.frame();
    auto now = shown();
    lead.push_back(leader.current_phase());
    north.push_back(now["north"]);
    west.push_back(now["west"]);
    east.push_back(now["east"]);
  }
  const double dt = Time::kFixedDeltaTime;
  expect_changes(changes_of(lead, dt), {{7, 1}, {9, 2}, {18, 0}});
  expect_changes(changes_of(north, dt), {{7, 1}, {9, 2}, {18, 0}});
  EXPECT_EQ(north.front(), 0);
  for (const auto* crossing : {&west, &east}) {
    EXPECT_EQ(crossing->front(), 2);
    expect_changes(changes_of(*crossing, dt), {{9, 0}, {15, 1}, {17, 2}});
  }
}

// The level ends: the heads blink again and the hidden one is back. A light standing elsewhere
// takes nothing, and a light already there when the junction comes takes it too.
TEST_F(Crossroads, TheJunctionLetsGoAndTakesOnlyLightsStandingAtIt) {
  auto& leader = level_light();
  ASSERT_FALSE(all_flashing());
  leader.game_object().set_active(false);
  EXPECT_TRUE(all_flashing());
  EXPECT_TRUE(junction->leaders().empty());
  leader.game_object().set_active(true);
  EXPECT_FALSE(all_flashing());
  leader.game_object().destroy();
  HeadlessRunner(world).frame();
  EXPECT_TRUE(all_flashing());

  auto& elsewhere = level_light({0, 0, -30});
  EXPECT_TRUE(all_flashing()) << "30 m down the road";
  heads.clear();
  auto& later = add_junction({0, 0, -30});  // built after the light that stands at it
  EXPECT_EQ(later.leaders(), (std::vector<const TrafficLight*>{&elsewhere}));
  EXPECT_FALSE(heads["south"]->game_object().active_self());
  EXPECT_FALSE(heads["north"]->flashing());
}

}  // namespace
}  // namespace mw
