// A whole level driven headless by the instructor (physics, rules, HUD model, no window), as
// game seconds per wall-clock second, with the scene holding 1, 3 or 16 levels; one physics
// step of the town with the car driving in it; the UI's input stage and the player's lane
// lookup on a frame of that level; and one frame of a world whose hidden levels hold more and
// more objects, which should cost nothing.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <nlohmann/json.hpp>

#include "level_run.h"
#include "platform/core/headless.h"
#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/core/world.h"
#include "platform/physics/physics.h"
#include "platform/scene/scene_file.h"
#include "platform/traffic/traffic_system.h"
#include "platform/ui/ui_input.h"
#include "platform/vehicle/vehicle.h"
#include "scenes/components.h"
#include "scenes/scene_list.h"

namespace {

namespace fs = std::filesystem;

const std::string kData = std::string(MARROWIND_SOURCE_DIR) + "/data";

nlohmann::json* find(nlohmann::json& o, const std::string& name) {
  if (o.value("name", "") == name) return &o;
  if (o.contains("children"))
    for (auto& c : o["children"])
      if (auto* f = find(c, name)) return f;
  return nullptr;
}

// A copy of the designer data whose driving scene lists `levels` levels: the first ones as they
// are, the rest copies of the last (inactive, as every level not played).
std::string data_with_levels(int levels) {
  const fs::path dir = fs::temp_directory_path() / ("run-bench-" + std::to_string(::getpid()) + "-" + std::to_string(levels));
  fs::remove_all(dir);
  fs::create_directories(dir);
  fs::copy(kData, dir / "data", fs::copy_options::recursive);
  const fs::path scene = dir / "data/scenes/Alaska.json";
  nlohmann::json j;
  std::ifstream(scene) >> j;
  for (auto& o : j["objects"]) {
    auto* lm = find(o, "LevelsManager");
    if (!lm) continue;
    auto& list = (*lm)["components"]["LevelsManager"]["Levels"];
    auto& kids = (*lm)["children"];
    const int have = static_cast<int>(list.size());
    nlohmann::json last;
    nlohmann::json keep = nlohmann::json::array();
    for (auto& k : kids) {
      // A level is written out or placed from its template (named after it unless renamed).
      const std::string n = k.value("name", k.value("template", ""));
      if (n == "Level" + std::to_string(have)) last = k;
      const bool level = n.rfind("Level", 0) == 0;
      if (!level || std::stoi(n.substr(5)) <= levels) keep.push_back(k);
    }
    list = nlohmann::json::array();
    for (int n = 1; n <= levels; ++n) {
      list.push_back("LevelsManager/Level" + std::to_string(n));
      if (n > have) {
        if (last.is_null()) throw std::runtime_error("no Level" + std::to_string(have) + " under the LevelsManager");
        nlohmann::json copy = last;
        copy["name"] = "Level" + std::to_string(n);
        keep.push_back(copy);
      }
    }
    kids = keep;
  }
  std::ofstream(scene) << j.dump();
  return (dir / "data").string();
}

// The town's traffic taken out of a copy of the data: every density places nothing.
void without_traffic(const std::string& data) {
  const fs::path town = fs::path(data) / "scenes/town.json";
  std::string text;
  {
    std::ifstream in(town);
    text.assign(std::istreambuf_iterator<char>(in), {});
  }
  // each density is written {"cars":N,"pedestrians":M,...}: both numbers become 0
  std::string out;
  std::size_t at = 0;
  while (true) {
    std::size_t d = text.find("\"TrafficDensity\":{", at);
    if (d == std::string::npos) break;
    for (const std::string key : {"\"cars\":", "\"pedestrians\":"}) {
      const std::size_t k = text.find(key, d) + key.size();
      out.append(text, at, k - at).append("0");
      at = d = text.find_first_not_of("0123456789", k);
    }
  }
  out.append(text, at, std::string::npos);
  text = out;
  std::ofstream(town) << text;
}

// range(0): levels in the scene; range(1): 0 takes the traffic out.
void BM_LevelUnderInstructor(benchmark::State& state) {
  mw::log::set_stderr(false);
  const int levels = static_cast<int>(state.range(0));
  const std::string data = data_with_levels(levels);
  if (state.range(1) == 0) without_traffic(data);
  double game = 0, cpu = 0, driving = 0;
  bool won = true;
  for (auto _ : state) {
    const double t0 = mw::app::thread_cpu_seconds();
    auto r = mw::app::run_level_under_instructor({data, MConstants::GAME_MODES::LEVEL, 1});
    cpu += mw::app::thread_cpu_seconds() - t0;
    if (!r) {
      state.SkipWithError(r.error().c_str());
      break;
    }
    game += r->game_seconds;
    driving += r->drive_cpu_seconds;
    won = won && r->won;
  }
  // Game seconds per CPU second of this thread: with the start-up (reading data, building the
  // scene), and the driving alone.
  state.counters["x_realtime"] = cpu > 0 ? game / cpu : 0;
  state.counters["x_realtime_driving"] = driving > 0 ? game / driving : 0;
  state.counters["game_s"] = benchmark::Counter(game, benchmark::Counter::kAvgIterations);
  state.counters["won"] = won ? 1 : 0;
  fs::remove_all(fs::path(data).parent_path());
}
BENCHMARK(BM_LevelUnderInstructor)
    ->ArgNames({"levels", "traffic"})
    ->Args({1, 1})
    ->Args({3, 1})
    ->Args({16, 1})
    ->Args({1, 0})
    ->Unit(benchmark::kMillisecond);

// What every start of the game reads and checks before its first frame: the menu scene and the
// driving scene with the town it includes (range(0) 0 and 1).
void BM_ReadGameScene(benchmark::State& state) {
  mw::log::set_stderr(false);
  mw::ComponentRegistry registry;
  mw::register_game_components(registry);
  const std::string path = kData + "/scenes/" + (state.range(0) == 0 ? mw::kMenuScene : mw::kDrivingScene) + ".json";
  for (auto _ : state) {
    auto file = mw::SceneFile::load(path, registry);
    if (!file) return state.SkipWithError(file.error().c_str());
    benchmark::DoNotOptimize(file);
  }
}
BENCHMARK(BM_ReadGameScene)->ArgName("driving")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// One step of the town's traffic ten seconds into level 1 (its default: 20 cars, 30
// pedestrians), the instructor at the wheel.
void BM_TrafficStep(benchmark::State& state) {
  mw::log::set_stderr(false);
  mw::app::LevelRunOptions o{kData, MConstants::GAME_MODES::LEVEL, 1};
  o.probe = [&](mw::World& world) {
    auto* traffic = mw::TrafficSystem::of(world);
    if (!traffic) return state.SkipWithError("no traffic in the town");
    for (auto _ : state) traffic->step(mw::Time::kFixedDeltaTime);
    state.counters["cars"] = static_cast<double>(traffic->cars().size());
    state.counters["pedestrians"] = static_cast<double>(traffic->pedestrians().size());
  };
  o.max_seconds = 11;
  auto r = mw::app::run_level_under_instructor(o);
  if (!r) state.SkipWithError(r.error().c_str());
}
BENCHMARK(BM_TrafficStep)->Unit(benchmark::kMicrosecond);

// One physics step of the town ten seconds into level 1, the instructor at the wheel: the car's
// own step and the physics world's.
void BM_TownPhysicsStep(benchmark::State& state) {
  mw::log::set_stderr(false);
  mw::app::LevelRunOptions o{kData, MConstants::GAME_MODES::LEVEL, 1};
  o.probe = [&](mw::World& world) {
    auto* physics = mw::PhysicsWorld::of(world);
    auto* car = mw::VehicleRegistry::of(world).active_player_vehicle();
    if (!physics || !car) return state.SkipWithError("no physics or car");
    car->player_input = false;
    car->throttle_input = 0.3f;
    const mw::Vec3 from = car->game_object().position();
    int steps = 0;
    for (auto _ : state) {
      car->fixed_update();
      physics->step(mw::Time::kFixedDeltaTime);
      if (++steps % 500 == 0) {  // back before it leaves the town
        state.PauseTiming();
        car->game_object().set_position(from);
        car->rigidbody()->set_velocity({});
        car->rigidbody()->teleport();
        state.ResumeTiming();
      }
    }
    state.counters["colliders"] = static_cast<double>(physics->collider_count());
    state.counters["kmh"] = car->speed_kmh();
  };
  o.max_seconds = 11;
  auto r = mw::app::run_level_under_instructor(o);
  if (!r) state.SkipWithError(r.error().c_str());
}
BENCHMARK(BM_TownPhysicsStep)->Unit(benchmark::kMicrosecond);

// The UI's input stage on a frame ten seconds into level 1, nobody touching the screen (most
// frames): range(0) 0 runs the stage; 1 lays out every canvas, what a press or the wheel needs
// and what the stage once paid on every frame.
void BM_UiInputStage(benchmark::State& state) {
  mw::log::set_stderr(false);
  mw::app::LevelRunOptions o{kData, MConstants::GAME_MODES::LEVEL, 1};
  o.probe = [&](mw::World& world) {
    auto& ui = mw::UiInput::of(world);
    std::size_t items = 0;
    for (auto& layer : mw::ui_layers(world)) items += layer.items.size();
    if (state.range(0) == 0)
      for (auto _ : state) ui.process(world);
    else
      for (auto _ : state) benchmark::DoNotOptimize(mw::ui_layers(world));
    state.counters["ui_items"] = static_cast<double>(items);
  };
  o.max_seconds = 11;
  auto r = mw::app::run_level_under_instructor(o);
  if (!r) state.SkipWithError(r.error().c_str());
}
BENCHMARK(BM_UiInputStage)->ArgName("layout")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The road lane under the player's car, looked up `range(0)` times where it stands (the
// traffic, its rules and the instructor each ask once a frame), the car a little farther on
// each time.
void BM_PlayerLaneLookup(benchmark::State& state) {
  mw::log::set_stderr(false);
  mw::app::LevelRunOptions o{kData, MConstants::GAME_MODES::LEVEL, 1};
  o.probe = [&](mw::World& world) {
    auto* traffic = mw::TrafficSystem::of(world);
    auto* car = mw::VehicleRegistry::of(world).active_player_vehicle();
    if (!traffic || !car) return state.SkipWithError("no traffic or car");
    const mw::Vec3 from = car->game_object().position(), ahead = car->game_object().forward();
    int step = 0, found = 0;
    for (auto _ : state) {
      const mw::Vec3 p = from + ahead * (0.02f * static_cast<float>(++step % 500));
      float s = 0;
      for (int k = 0; k < state.range(0); ++k) found += traffic->lane_at(p, ahead, &s) >= 0;
      benchmark::DoNotOptimize(s);
    }
    state.counters["on_a_lane"] = benchmark::Counter(found / static_cast<double>(state.range(0)), benchmark::Counter::kAvgIterations);
  };
  o.max_seconds = 11;
  auto r = mw::app::run_level_under_instructor(o);
  if (!r) state.SkipWithError(r.error().c_str());
}
BENCHMARK(BM_PlayerLaneLookup)->ArgName("lookups")->Arg(1)->Arg(3)->Unit(benchmark::kMicrosecond);

// Stands for a level's scripted objects: every per-frame hook does a little work.
struct Ticker : mw::Component {
  float t = 0;
  void fixed_update() override { t += 1; }
  void update() override { t += 2; }
  void late_update() override { t += 3; }
};
// Stands for the scenery: no per-frame hook of its own.
struct Prop : mw::Component {};

// One frame (one physics step) of a world with one shown level of 200 objects and
// `range(0)` hidden ones like it; a component of each type is looked up four times a frame,
// as the on-screen controls do. The time should not grow with the hidden levels.
void BM_FrameWithHiddenLevels(benchmark::State& state) {
  mw::log::set_stderr(false);
  mw::World world;
  auto level = [&](bool shown) {
    auto& root = world.create_object("Level");
    root.set_active(shown);
    for (int i = 0; i < 200; ++i) {
      auto& o = world.create_object("Object", &root);
      o.add_component<Ticker>();
      o.add_component<Prop>();
    }
  };
  level(true);
  for (int i = 0; i < state.range(0); ++i) level(false);
  mw::HeadlessRunner run(world, mw::Time::kFixedDeltaTime);
  run.frame();
  for (auto _ : state) {
    run.frame();
    for (int k = 0; k < 4; ++k) benchmark::DoNotOptimize(world.find_components<Prop>());
  }
  state.counters["objects"] = static_cast<double>(world.object_count());
}
BENCHMARK(BM_FrameWithHiddenLevels)->Arg(0)->Arg(3)->Arg(16)->Unit(benchmark::kMicrosecond);

}  // namespace
