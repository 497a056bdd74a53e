// The driving scene file itself, built from the town's road network: it builds, its levels
// between them use every sensor, each route ends at a finish, everything a level places lies on
// a road, each traffic light's volume sits at a stop line, and a level or free roam is what the
// catalogue activates.
#include <set>

#include "platform/render/render.h"
#include "run/BlinkerCheck.h"
#include "run/CarDamageImpact.h"
#include "run/CheckPoint.h"
#include "run/NightLook.h"
#include "run/RuleTrafficLight.h"
#include "run/SolidLineTrigger.h"
#include "run/StopZone.h"
#include "run/TurnStatus.h"
#include "alaska_world.h"

namespace {

using Mode = MConstants::GAME_MODES;
constexpr int kLevels = 16;

using AlaskaTest = run_test::AlaskaWorld;

TEST_F(AlaskaTest, EachLevelStartsOnItsMarkerWithItsOwnGroupOnly) {
  for (int n = 1; n <= kLevels; ++n) {
    SCOPED_TRACE(n);
    build(Mode::LEVEL, n);
    ASSERT_NE(LevelsManager::instance, nullptr);
    auto& lv = LevelsManager::instance->Levels;
    ASSERT_EQ(lv.size(), static_cast<std::size_t>(kLevels));
    for (int k = 0; k < kLevels; ++k) EXPECT_EQ(lv[static_cast<std::size_t>(k)]->game_object().active_self(), k == n - 1);
    auto* spawned = mw::VehicleRegistry::of(world).active_player_vehicle();
    ASSERT_NE(spawned, nullptr);
    EXPECT_LT(mw::Vec3::distance(spawned->game_object().position(), lv[static_cast<std::size_t>(n - 1)]->LastKnownPosition->position()), 0.5f);
    EXPECT_EQ(CarStatus::instance->speedLimit, lv[static_cast<std::size_t>(n - 1)]->speedLimit);
    world.load_scene_now("UIScene");
  }
}

TEST_F(AlaskaTest, TheLevelsBetweenThemUseEverySensorAndEachRouteEndsAtAFinish) {
  build(Mode::LEVEL, 1);
  std::set<std::string> seen;
  std::set<MissionType> types;
  int nights = 0;
  for (Level* l : LevelsManager::instance->Levels) {
    types.insert(l->missionType);
    nights += l->night ? 1 : 0;
    // every turn of the route asks for its blinker before the crossing
    EXPECT_EQ(in<TurnStatus>(*l).size(), in<BlinkerCheck>(*l).size()) << l->MissionInfo;
    EXPECT_GT(l->speedLimit, 0);
    for (auto* t : in<TurnStatus>(*l)) seen.insert(t->turn == TurnStatus::Turn::left ? "turn left" : "turn right");
    for (auto* b : in<BlinkerCheck>(*l)) seen.insert(b->turn == BlinkerCheck::Turn::left ? "blinker left" : "blinker right");
    if (!in<StopZone>(*l).empty()) seen.insert("stop");
    if (!in<SolidLineTrigger>(*l).empty()) seen.insert("solid line");
    if (!in<RuleTrafficLight>(*l).empty()) seen.insert("traffic light");
    if (!in<CarDamageImpact>(*l).empty()) seen.insert("crash");
    // The chain: one active point, each next one inactive, ending at a finish.
    CheckPoint* at = nullptr;
    for (auto* cp : in<CheckPoint>(*l))
      if (cp->game_object().active_self()) {
        EXPECT_EQ(at, nullptr) << "one active point";
        at = cp;
      }
    ASSERT_NE(at, nullptr);
    int hops = 0;
    while (at->checkPointType != CheckPointType::FinishPoint && at->nextPoint && hops < 20) {
      at = at->nextPoint->get_component<CheckPoint>();
      ASSERT_NE(at, nullptr);
      EXPECT_FALSE(at->game_object().active_self());
      ++hops;
    }
    EXPECT_EQ(at->checkPointType, CheckPointType::FinishPoint);
  }
  EXPECT_EQ(seen, (std::set<std::string>{"turn left", "turn right", "blinker left", "blinker right", "stop", "solid line",
                                         "traffic light", "crash"}));
  EXPECT_EQ(types, (std::set<MissionType>{MissionType::TimedMission, MissionType::SurvivalMission}));
  EXPECT_GE(nights, 2);
}

// Inside a road piece's box seen from above, with `margin` metres to spare.
bool on_road(mw::World& world, mw::Vec3 p, float margin) {
  for (auto* mr : world.find_components<mw::MeshRenderer>()) {
    if (mr->material.pattern != "road") continue;
    const mw::GameObject& o = mr->game_object();
    const mw::Vec3 local = o.rotation().conjugate() * (p - o.position());
    if (std::abs(local.x) <= mr->size.x / 2 + margin && std::abs(local.z) <= mr->size.z / 2 + margin) return true;
  }
  return false;
}

TEST_F(AlaskaTest, EverythingALevelPlacesOnItsRouteLiesOnARoad) {
  for (int n = 1; n <= kLevels; ++n) {
    SCOPED_TRACE(n);
    build(Mode::LEVEL, n);
    Level& l = *LevelsManager::instance->Levels[static_cast<std::size_t>(n - 1)];
    std::vector<mw::GameObject*> placed{l.LastKnownPosition};
    for (auto* c : in<CheckPoint>(l)) placed.push_back(&c->game_object());
    for (auto* c : in<TurnStatus>(l)) placed.push_back(&c->game_object());
    for (auto* c : in<BlinkerCheck>(l)) placed.push_back(&c->game_object());
    for (auto* c : in<StopZone>(l)) placed.push_back(&c->game_object());
    for (auto* c : in<SolidLineTrigger>(l)) placed.push_back(&c->game_object());
    for (auto* o : placed) EXPECT_TRUE(on_road(world, o->position(), 0.5f)) << o->name() << " " << o->position().x << ", " << o->position().z;
    world.load_scene_now("UIScene");
  }
}

TEST_F(AlaskaTest, EachTrafficLightsVolumeSitsAtAStopLine) {
  int lights = 0;
  for (int n = 1; n <= kLevels; ++n) {
    SCOPED_TRACE(n);
    build(Mode::LEVEL, n);
    std::vector<mw::Vec3> stop_lines;
    for (auto* mr : world.find_components<mw::MeshRenderer>())
      if (mr->game_object().name() == "StopLine") stop_lines.push_back(mr->game_object().position());
    for (auto* light : world.find_components<RuleTrafficLight>()) {
      ASSERT_NE(light->trigger, nullptr);
      const mw::Vec3 volume = light->trigger->game_object().position();
      float nearest = 1e9f;
      for (const auto& line : stop_lines) nearest = std::min(nearest, std::hypot(volume.x - line.x, volume.z - line.z));
      EXPECT_LT(nearest, 1.5f);
      ++lights;
    }
    world.load_scene_now("UIScene");
  }
  EXPECT_GE(lights, 20);  // later lessons chain lights in sequence
}

// A night level darkens the sky, lights the street lamps and the car's low beams; a day level
// leaves the lamps dark.
TEST_F(AlaskaTest, NightLevelsLightTheLampsAndTheCar) {
  for (int n : {7, 1}) {  // night first: the day after it is day again
    SCOPED_TRACE(n);
    build(Mode::LEVEL, n);
    const bool night = LevelsManager::Current()->night;
    EXPECT_EQ(night, n == 7);
    auto lamps = world.find_components<StreetLamp>();
    ASSERT_GT(lamps.size(), 20u);
    for (auto* lamp : lamps) EXPECT_EQ(lamp->game_object().get_component<mw::Light>()->intensity > 0, night);
    auto* player = mw::VehicleRegistry::of(world).active_player_vehicle();
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(player->lights()->low_beam(), night);
    auto* env = world.service<mw::Environment>();
    if (night || env) {
      ASSERT_NE(env, nullptr);
      EXPECT_EQ(env->ambient.r < 0.1f, night);
    }
    world.load_scene_now("UIScene");
  }
}

TEST_F(AlaskaTest, FreeRoamShowsItsContentAndNoLevel) {
  build(Mode::FREE, 1);
  EXPECT_TRUE(world.find_any("FreeRoam")->active_self());
  for (Level* l : LevelsManager::instance->Levels) EXPECT_FALSE(l->game_object().active_self());
  ASSERT_NE(mw::VehicleRegistry::of(world).active_player_vehicle(), nullptr);
}

}  // namespace
