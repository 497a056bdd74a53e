// The driving scene file itself, built from the town's road network: it builds, its levels
// between them use every sensor, each route ends at a finish, everything a level places lies on
// a road, each traffic light's volume sits at a stop line, and a level or free roam is what the
// catalogue activates.
#include <map>
#include <nlohmann/json.hpp>
#include <set>

#include "alaska_world.h"
#include "platform/core/files.h"
#include "platform/render/render.h"
#include "platform/scene/registry.h"
#include "platform/scene/scene_file.h"
#include "platform/traffic/road_sign.h"
#include "platform/traffic/traffic_junction.h"
#include "platform/traffic/traffic_light.h"
#include "platform/ui/ui_focus.h"
#include "platform/ui/ui_shortcuts.h"
#include "platform/vehicle/catalogue.h"
#include "run/instructor/RoadBend.h"
#include "run/level/CheckPoint.h"
#include "run/level/NightLook.h"
#include "run/rules/BlinkerCheck.h"
#include "run/rules/CarDamageImpact.h"
#include "run/rules/RuleTrafficLight.h"
#include "run/rules/SolidLineTrigger.h"
#include "run/rules/StopZone.h"
#include "run/rules/TurnStatus.h"

namespace {

using Mode = MConstants::GAME_MODES;
constexpr int kLevels = 16;

using AlaskaTest = run_test::AlaskaWorld;

TEST_F(AlaskaTest, EachLevelStartsOnItsMarkerWithItsOwnGroupOnly) {
  for (int n = 1; n <= kLevels; ++n) {
    SCOPED_TRACE(n);
    build(Mode::LEVEL, n);
    ASSERT_NE(LevelsManager::of(world), nullptr);
    auto& lv = LevelsManager::of(world)->Levels;
    ASSERT_EQ(lv.size(), static_cast<std::size_t>(kLevels));
    for (int k = 0; k < kLevels; ++k) EXPECT_EQ(lv[static_cast<std::size_t>(k)]->game_object().active_self(), k == n - 1);
    auto* spawned = mw::VehicleRegistry::of(world).active_player_vehicle();
    ASSERT_NE(spawned, nullptr);
    EXPECT_LT(mw::Vec3::distance(spawned->game_object().position(), lv[static_cast<std::size_t>(n - 1)]->LastKnownPosition->position()), 0.5f);
    EXPECT_EQ(CarStatus::of(world)->speedLimit, lv[static_cast<std::size_t>(n - 1)]->speedLimit);
    world.load_scene_now("UIScene");
  }
}

TEST_F(AlaskaTest, TheLevelsBetweenThemUseEverySensorAndEachRouteEndsAtAFinish) {
  build(Mode::LEVEL, 1);
  std::set<std::string> seen;
  std::set<MissionType> types;
  int nights = 0;
  for (Level* l : LevelsManager::of(world)->Levels) {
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
    Level& l = *LevelsManager::of(world)->Levels[static_cast<std::size_t>(n - 1)];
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

// The box of a mesh named `name` (a prefix), or of a solid-line sensor's volume, that p lies in
// seen from above; null if none.
const mw::GameObject* under_box(mw::World& world, mw::Vec3 p, const std::string& name) {
  auto inside = [&](const mw::GameObject& o, mw::Vec3 size) {
    const mw::Vec3 local = o.rotation().conjugate() * (p - o.position());
    return std::abs(local.x) <= size.x / 2 + 0.02f && std::abs(local.z) <= size.z / 2 + 0.02f;
  };
  if (name == "SolidLine") {
    for (auto* t : world.find_components<SolidLineTrigger>())
      if (auto* box = t->game_object().get_component<mw::BoxCollider>(); box && inside(t->game_object(), box->size))
        return &t->game_object();
    return nullptr;
  }
  for (auto* mr : world.find_components<mw::MeshRenderer>())
    if (mr->game_object().name().rfind(name, 0) == 0 && inside(mr->game_object(), mr->size)) return &mr->game_object();
  return nullptr;
}

// Along each bend's arc, every metre: the road under the whole width, the pavement beyond it,
// and on a solid-marked road the yellow line and the sensors that fine crossing it, all
// following the curve as they do a straight.
TEST_F(AlaskaTest, RoadMarkingsAndSolidLineSensorsFollowEachBend) {
  struct {
    int level;
    const char* bend;
    bool solid;
  } const cases[] = {{8, "Bend1", false}, {8, "Bend2", false}, {10, "Bend1", true},
                     {10, "Bend2", true}, {10, "Bend3", true}, {10, "Bend4", true}};
  for (auto c : cases) {
    SCOPED_TRACE(std::to_string(c.level) + " " + c.bend);
    build(Mode::LEVEL, c.level);
    mw::GameObject* o = LevelsManager::Current(world)->game_object().find_child(c.bend);
    ASSERT_NE(o, nullptr);
    auto* bend = o->get_component<RoadBend>();
    ASSERT_NE(bend, nullptr);
    const mw::Vec3 centre = bend->Centre(), f = o->forward();
    const mw::Vec3 out = (mw::Vec3{o->position().x, 0, o->position().z} - centre) / bend->radius;
    EXPECT_NEAR(out.length(), 1, 1e-3);
    const float sweep = std::abs(bend->angle) * mw::kDegToRad;
    for (float d = 0; d <= sweep * bend->radius; d += 1) {
      const float a = d / bend->radius;
      const mw::Vec3 radial = out * std::cos(a) + f * std::sin(a);
      const mw::Vec3 p = centre + radial * bend->radius + mw::Vec3{0, o->position().y, 0};
      for (float across : {-4.3f, -2.25f, 0.0f, 2.25f, 4.3f})
        EXPECT_TRUE(under_box(world, p + radial * across, "Road")) << d << " m in, " << across << " m across";
      for (float across : {-6.0f, 6.0f}) EXPECT_TRUE(under_box(world, p + radial * across, "Pavement")) << d << " m in";
      EXPECT_EQ(under_box(world, p, "SolidMarking") != nullptr, c.solid) << d << " m in";
      EXPECT_EQ(under_box(world, p, "SolidLine") != nullptr, c.solid) << d << " m in";
      // and nothing of the line reaches the lane's centre
      EXPECT_FALSE(under_box(world, p + radial * 1.6f, "SolidLine")) << d << " m in";
    }
    world.load_scene_now("UIScene");
  }
}

// The mountain road climbs gently and the car drives on it: each raised piece of road holds the
// car (a collider), rises no steeper than 3 %, and has its pavements beside it at its own height
// (or, round a corner, the other road) and a snow bank under it that holds a car leaving the road.
TEST_F(AlaskaTest, TheMountainRoadClimbsOnABankWithItsPavements) {
  build(Mode::LEVEL, 15);
  int raised = 0;
  float top = 0;
  for (auto* mr : world.find_components<mw::MeshRenderer>()) {
    const mw::GameObject& road = mr->game_object();
    if (mr->material.pattern != "road" || road.position().y < 0.1f) continue;
    ++raised;
    top = std::max(top, road.position().y);
    EXPECT_NE(road.get_component<mw::BoxCollider>(), nullptr);
    const mw::Vec3 f = road.forward(), side = road.right();
    EXPECT_LT(std::abs(f.y) / std::hypot(f.x, f.z), 0.03f) << road.name();
    for (float across : {-6.0f, 6.0f}) {
      const mw::Vec3 beside = road.position() + side * across;
      const mw::GameObject* pavement = under_box(world, beside, "Pavement");
      if (!pavement && under_box(world, beside, "Road")) continue;  // round a corner: the other road
      ASSERT_NE(pavement, nullptr) << road.name() << " at " << road.position().x << ", " << road.position().z;
      EXPECT_NEAR(pavement->position().y, road.position().y + 0.05f, 0.15f);
    }
    const mw::GameObject* bank = under_box(world, road.position(), "Bank");
    ASSERT_NE(bank, nullptr);
    EXPECT_NE(bank->get_component<mw::BoxCollider>(), nullptr);
  }
  EXPECT_GT(raised, 40);
  EXPECT_NEAR(top, 10, 0.1f);  // the pass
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
    const bool night = LevelsManager::Current(world)->night;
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
  for (Level* l : LevelsManager::of(world)->Levels) EXPECT_FALSE(l->game_object().active_self());
  ASSERT_NE(mw::VehicleRegistry::of(world).active_player_vehicle(), nullptr);
}

// Roads into each node of the town's road network.
std::map<std::string, std::size_t> roads_into_nodes() {
  std::map<std::string, std::size_t> roads;
  auto text = mw::files::read_text(std::string(MARROWIND_SOURCE_DIR) + "/data/town.json");
  EXPECT_TRUE(text.ok());
  if (!text.ok()) return roads;
  const auto town = nlohmann::json::parse(*text);
  for (const auto& s : town["segments"]) {
    ++roads[s["from"].get<std::string>()];
    ++roads[s["to"].get<std::string>()];
  }
  return roads;
}

// Every crossroads and T-junction has a light for each road into it. On each level the
// junctions it controls take up its cycle and every other one blinks amber; no junction head
// judges a crossing. Each stop zone has a stop sign at its line, turned to the cars; every speed
// sign shows the level's limit, at its start and past each junction; signs stand beside the road.
TEST_F(AlaskaTest, EveryJunctionHasLightsAndEachLevelItsSigns) {
  const auto roads = roads_into_nodes();
  std::set<std::string> want;
  for (const auto& [node, n] : roads)
    if (n > 2) want.insert("Junction" + node);
  ASSERT_GE(want.size(), 6u);
  for (int n = 1; n <= kLevels; ++n) {
    SCOPED_TRACE(n);
    build(Mode::LEVEL, n);
    Level& l = *LevelsManager::of(world)->Levels[static_cast<std::size_t>(n - 1)];
    const auto own = in<RuleTrafficLight>(l);
    std::set<std::string> seen;
    for (auto* j : world.find_components<mw::TrafficJunction>()) {
      const std::string& name = j->game_object().name();
      SCOPED_TRACE(name);
      seen.insert(name);
      const mw::Vec3 at = j->game_object().position();
      bool controlled = false;
      for (auto* light : own) controlled |= mw::Vec3::distance(light->game_object().position(), at) < j->radius;
      EXPECT_EQ(j->heads().size(), roads.at(name.substr(8)));
      EXPECT_EQ(j->leaders().empty(), !controlled);
      std::size_t aside = 0;
      for (auto* head : j->heads()) {
        EXPECT_EQ(head->trigger, nullptr) << "a junction head judges nothing";
        const bool ok = controlled ? head->leader() || !head->game_object().active_self()
                                   : head->flashing() && head->game_object().active_self();
        EXPECT_TRUE(ok) << (controlled ? "follows the level's light" : "blinks amber");
        if (head->game_object().active_self()) continue;
        ++aside;
        float nearest = 1e9f, facing = -1;
        for (const auto* light : j->leaders()) {
          const float d = mw::Vec3::distance(light->game_object().position(), head->game_object().position());
          if (d < nearest) nearest = d, facing = mw::Vec3::dot(light->game_object().forward(), head->game_object().forward());
        }
        EXPECT_LT(nearest, 0.05f) << head->game_object().name();
        EXPECT_GT(facing, 0.999f) << head->game_object().name();
      }
      // the level's own light stands where the head of its road stood, turned the same way
      EXPECT_EQ(aside, j->leaders().size());
    }
    EXPECT_EQ(seen, want);

    const auto signs = in<mw::RoadSign>(l);
    for (auto* zone : in<StopZone>(l)) {
      const mw::GameObject& z = zone->game_object();
      int stop_signs = 0;
      for (auto* sign : signs)
        stop_signs += sign->kind == mw::SignKind::Stop && mw::Vec3::distance(sign->game_object().position(), z.position()) < 6 &&
                      mw::Vec3::dot(sign->game_object().forward(), z.forward()) < -0.95f;
      EXPECT_EQ(stop_signs, 1) << "at the stop zone " << z.name();
    }
    int speed_signs = 0;
    float nearest_start = 1e9f;
    for (auto* sign : signs) {
      EXPECT_FALSE(on_road(world, sign->game_object().position(), 0.5f)) << sign->game_object().name();
      if (sign->kind != mw::SignKind::SpeedLimit) continue;
      ++speed_signs;
      EXPECT_EQ(sign->legend_text(), std::to_string(std::lround(l.speedLimit)));
      EXPECT_NE(sign->legend(), nullptr) << "built with its number";
      nearest_start = std::min(nearest_start, mw::Vec3::distance(sign->game_object().position(), l.LastKnownPosition->position()));
    }
    EXPECT_GE(speed_signs, 1);
    EXPECT_LT(nearest_start, 20.0f);
    // the route's gate past each junction it drives through has the limit beside it
    for (auto* gate : in<CheckPoint>(l)) {
      const mw::Vec3 g = gate->game_object().position();
      bool past_junction = false;
      for (auto* j : world.find_components<mw::TrafficJunction>()) past_junction |= mw::Vec3::distance(j->game_object().position(), g) < 21;
      if (!past_junction || gate->checkPointType != CheckPointType::SimpleWaypoint) continue;
      int beside = 0;
      for (auto* sign : signs)
        beside += sign->kind == mw::SignKind::SpeedLimit && mw::Vec3::distance(sign->game_object().position(), g) < 10;
      EXPECT_EQ(beside, 1) << gate->game_object().name();
    }
    world.load_scene_now("UIScene");
  }
}

// A level that crosses one junction twice on crossing roads has a light on each: the two must
// never let both roads go at once, over whole cycles.
TEST_F(AlaskaTest, TwoLightsOfALevelOnCrossingRoadsNeverShowGreenTogether) {
  int pairs = 0;
  for (int n = 1; n <= kLevels; ++n) {
    SCOPED_TRACE(n);
    build(Mode::LEVEL, n);
    const auto lights = world.find_components<RuleTrafficLight>();
    std::vector<std::pair<RuleTrafficLight*, RuleTrafficLight*>> crossing;
    for (std::size_t i = 0; i < lights.size(); ++i)
      for (std::size_t j = i + 1; j < lights.size(); ++j) {
        const auto &a = lights[i]->game_object(), &b = lights[j]->game_object();
        const mw::Vec3 d = a.position() - b.position();
        if (std::hypot(d.x, d.z) < 25 && std::abs(mw::Vec3::dot(a.forward(), b.forward())) < 0.5f)
          crossing.emplace_back(lights[i], lights[j]);
      }
    for (int step = 0; step < 160 && !crossing.empty(); ++step) {
      seconds(0.25);
      for (auto [a, b] : crossing)
        ASSERT_TRUE(a->current_phase() == RuleTrafficLight::kRed || b->current_phase() == RuleTrafficLight::kRed)
            << a->game_object().name() << " and " << b->game_object().name() << " at " << step * 0.25 << " s";
    }
    pairs += static_cast<int>(crossing.size());
    world.load_scene_now("UIScene");
  }
  EXPECT_GE(pairs, 1);
}

// Every button of the level's HUD and dashboard is in the focus ring's reach (nothing of the
// HUD covers them), and those with a key carry its shortcut.
TEST_F(AlaskaTest, TheHudsButtonsAreInTheFocusRingsReachAndCarryTheirKeys) {
  build(Mode::LEVEL, 1);
  std::set<std::string> reach;
  for (auto* o : mw::UiFocus::reachable(world)) reach.insert(o->name());
  const std::map<std::string, std::string> keyed = {
      {"PauseGame", "Pause"},         {"seatBeltBtn", "SeatBelt"},          {"Horn", "Horn"},
      {"LeftIndicatorButton", "LeftIndicator"}, {"RightIndicatorButton", "RightIndicator"},
      {"HeadlightsButton", "Lights"}, {"HazardButton", "Hazard"},           {"EngineStartButton", "Engine"},
      {"GearButton", "Gear"},         {"CameraButton", "Camera"}};
  for (const auto& [name, input] : keyed) {
    EXPECT_TRUE(reach.count(name)) << name;
    auto* o = world.find(name);
    ASSERT_NE(o, nullptr) << name;
    auto* s = o->get_component<mw::ButtonShortcut>();
    ASSERT_NE(s, nullptr) << name;
    EXPECT_EQ(s->input, input) << name;
  }
  EXPECT_TRUE(mw::UiFocus::of(world).navigation());
  EXPECT_FALSE(mw::UiFocus::of(world).arrow_keys()) << "the arrows drive";
}

}  // namespace
