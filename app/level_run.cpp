/*
 * Plays a level without a window and turns what happened into a result that can be judged and
 * printed. run_level_under_instructor sets up a seeded world with an instructor in it, and drive
 * steps that world frame by frame until the run is over or a cap on game time is reached. drive
 * copies the outcome into a LevelRunResult, which stays valid after the world is gone. passed then
 * judges those stored values by driving style, and to_json_line prints them, adding the verdict
 * when a style was set.
 */
#include "level_run.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "platform/core/application.h"
#include "platform/core/game_object.h"
#include "platform/core/headless.h"
#include "platform/core/world.h"
#include "platform/vehicle/vehicle.h"
#include "run/hud/Timer.h"
#include "run/instructor/Instructor.h"
#include "run/level/Level.h"
#include "run/level/LevelsManager.h"
#include "run/rules/CarStatus.h"
#include "run/run_start.h"
#include "scenes/scene_list.h"
#include "scenes/startup.h"
#include "state/Career.h"
#include "state/PlayerDataController.h"

namespace mw::app {

namespace {

namespace fs = std::filesystem;

// A directory of its own under the system's temporary one, removed when done.
struct TempDir {
  // Stays empty when mkdtemp fails; the caller tests for that, and the destructor then removes
  // nothing.
  fs::path path;
  TempDir() {
    std::string tmpl = (fs::temp_directory_path() / "marrowind-level-XXXXXX").string();
    if (::mkdtemp(tmpl.data())) path = tmpl;
  }
  ~TempDir() {
    std::error_code ec;
    if (!path.empty()) fs::remove_all(path, ec);
  }
};

// A fine of the rule book, by the monitor's operation name.
bool is_fine(const std::string& event) {
  // The first row with this name decides, and an event that is not in the table counts as no fine.
  for (const RuleRow& row : rule_rows())
    if (event == row.event) return row.fine;
  return false;
}

int xpoints(const World& world) {
  auto* store = PlayerDataController::of(world);
  return store ? store->playerData.xpoints : 0;
}

LevelRunResult drive(World& world, const LevelRunOptions& o, Instructor& instructor) {
  LevelRunResult r;
  r.level = o.level;
  r.seed = o.seed;
  // Taken before the first frame, so that xp_change is the gain or loss of this run alone.
  const int xp0 = xpoints(world);
  Level* level = LevelsManager::Current(world);
  r.time_limit_s = level ? level->time : 0;
  r.speed_limit_kmh = level ? level->speedLimit : 0;
  // Without an explicit limit, a level of 180 s is cut off at 300 s of game time; with no current
  // level the cap is 120 s.
  const double cap = o.max_seconds > 0 ? o.max_seconds : r.time_limit_s + 120.0;
  HeadlessRunner runner(world);
  // One frame is played before the car is looked up and its engine stopped. This comes before t0,
  // so that frame is left out of the CPU time.
  if (o.kill_engine) {
    runner.frame();
    if (auto* car = VehicleRegistry::of(world).active_player_vehicle()) car->kill_engine();
  }
  const double t0 = thread_cpu_seconds();
  bool probed = false;
  while (!Instructor::RunOver(world) && world.time().time < cap) {
    runner.frame();
    if (auto* car = VehicleRegistry::of(world).active_player_vehicle()) {
      r.top_kmh = std::max(r.top_kmh, car->speed_kmh());
      r.top_height_m = std::max(r.top_height_m, car->game_object().position().y);
    }
    // The flag is set before the call, so the probe runs at most once, and not at all if the run
    // ends before probe_at. Its CPU time counts towards drive_cpu_seconds.
    if (o.probe && !probed && world.time().time >= o.probe_at) probed = true, o.probe(world);
  }
  // A run stopped by the cap is not finished, and so cannot count as won either.
  r.finished = Instructor::RunOver(world);
  // Read the outcome the moment the run is decided, before the results screen settles.
  r.won = r.finished && Career::of(world).isPlayerWin && !Career::of(world).isTimeOver;
  r.time_s = Timer::of(world) ? Timer::of(world)->time : 0;
  // Mistakes, points and stars are read after this half second, which is also part of game_seconds
  // and the CPU time.
  runner.seconds(0.5);  // the results screen settles
  r.mistakes = CarStatus::of(world) ? CarStatus::of(world)->wrongAttempt : 0;
  r.xp_change = xpoints(world) - xp0;
  r.stars = Timer::of(world) && r.won ? Timer::of(world)->getStars() : 0;
  r.events = instructor.events;
  r.style = instructor.style;
  r.applies = instructor.target.applies;
  r.not_applicable = instructor.target.why;
  r.expected_fines = instructor.target.fines;
  const int limit = CarStatus::of(world) ? CarStatus::of(world)->wrongAttemptLimit : 3;
  for (auto& e : r.events)
    if (is_fine(e)) r.fines.push_back(e);
  // A style with five chances to offend under a limit of three is expected to collect three fines.
  r.expected = std::min(instructor.target.count, limit);
  r.fails = instructor.target.fails;
  // Where the route's corners, lights and stops leave no ten seconds above the limit, there is
  // no speeding to be fined.
  if (r.style == "speeds" && r.fines.empty() && instructor.secondsOverLimit() < 10) {
    // Makes passed return true. A run that was fined does not come here and is still judged by its
    // fines.
    r.applies = false;
    r.not_applicable = "the route allows only " + std::to_string(static_cast<int>(instructor.secondsOverLimit())) + " s above the limit";
  }

  r.max_off_lane_m = instructor.maxOffLane;
  r.game_seconds = world.time().time;
  r.drive_cpu_seconds = thread_cpu_seconds() - t0;
  return r;
}

}  // namespace

Result<LevelRunResult> run_level_under_instructor(const LevelRunOptions& o) {
  TempDir dir;
  if (dir.path.empty()) return Error{"cannot make a temporary data directory"};
  LevelRunResult out;
  {
    Application app(dir.path.string());
    World world;
    // Seeded before start_game, because creating a first player record already takes random draws.
    world.random().seed(o.seed);
    StartUp start;
    start.data_dir = o.designer_data;
    start.first_scene = kDrivingScene;
    auto st = start_game(world, start, [&](World& w) { run_start::begin(w, o.mode, o.level, true); });
    if (!st) return Error{st.error()};
    auto& holder = world.create_object("Instructor");
    holder.dont_destroy_on_load();
    auto& instructor = holder.add_component<Instructor>();
    // Must be set before drive plays its first frame, so that the whole run follows one style.
    instructor.style = o.style;
    out = drive(world, o, instructor);
  }
  return out;
}

bool LevelRunResult::passed() const {
  if (!applies) return true;
  if (Instructor::Lawful(style)) return won_in_time() && mistakes == 0;
  for (auto& f : fines)
    if (std::find(expected_fines.begin(), expected_fines.end(), f) == expected_fines.end()) return false;
  const bool failed_by_fines = expected >= 3;
  // A style meant to lose needs a finished run: one cut off by the cap does not pass. Otherwise a
  // win in time is needed, unless three or more fines were expected. With expected at 1, the run
  // passes on one fine, one mistake and a win within the limit.
  const bool outcome = fails ? finished && !won : failed_by_fines || won_in_time();
  return static_cast<int>(fines.size()) == expected && mistakes == expected && outcome;
}

double thread_cpu_seconds() {
  // Starts at zero, so a failed clock call reads as 0. Time asleep or spent in other threads is
  // not counted, so subtract only readings taken on the same thread.
  timespec t{};
  ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

std::string to_json_line(const LevelRunResult& r) {
  nlohmann::ordered_json events = nlohmann::ordered_json::array();
  for (auto& e : r.events)
    if (e.rfind("press ", 0) != 0 && e.rfind("key ", 0) != 0) events.push_back(e);
  // Widens to double before rounding, so that 12.3456 prints as 12.35 without the stray digits of
  // a float.
  auto centi = [](float s) { return std::round(static_cast<double>(s) * 100) / 100; };
  nlohmann::ordered_json j = {{"level", r.level},         {"seed", r.seed},            {"won", r.won},
                              {"mistakes", r.mistakes},   {"xp_change", r.xp_change},
                              {"time_s", centi(r.time_s)}, {"time_limit_s", centi(r.time_limit_s)},
                              {"stars", r.stars},         {"events", events}};
  if (!r.style.empty()) {
    j["style"] = r.style;
    j["max_off_lane_m"] = centi(r.max_off_lane_m);
    // The two cases exclude each other: a style with nothing to do gives its reason, an offence
    // style its fines. Here expected_fines is the number expected, not the list of event names.
    if (!r.applies) j["not_applicable"] = r.not_applicable;
    else if (!Instructor::Lawful(r.style)) j["expected_fines"] = r.expected, j["fines"] = r.fines;
    j["pass"] = r.passed();
  }
  return j.dump();
}

}  // namespace mw::app
