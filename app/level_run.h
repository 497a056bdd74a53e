#pragma once
// One level played headless under the instructor, from a fresh data directory (the player's
// save is never touched): what the validator prints, the tests check and the benchmark times.
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/result.h"
#include "state/MConstants.h"

namespace mw {
class World;
}

namespace mw::app {

struct LevelRunOptions {
  LevelRunOptions(std::string data, MConstants::GAME_MODES m, int n) : designer_data(std::move(data)), mode(m), level(n) {}
  std::string designer_data;  // the designer data folder (its scenes/ holds the driving scene)
  MConstants::GAME_MODES mode = MConstants::GAME_MODES::LEVEL;
  int level = 1;
  double max_seconds = 0;   // of game time; 0: the level's time and two minutes more
  bool kill_engine = false;  // start with the engine off (the instructor must start it)
  std::uint64_t seed = 1;    // the world's random draws (the town's traffic among them)
  std::string style;         // the instructor's driving style (Instructor::style); empty: by the book
  // Called once, inside the run, when game time first reaches probe_at (benchmarks time a
  // step of the running level there).
  std::function<void(World&)> probe;
  double probe_at = 10;
};

struct LevelRunResult {
  int level = 0;
  std::uint64_t seed = 1;
  bool won = false;
  bool finished = false;  // the results screen came up before max_seconds
  int mistakes = 0;
  int xp_change = 0;
  float time_s = 0, time_limit_s = 0;
  int stars = 0;
  std::vector<std::string> events;  // rule events and the instructor's button presses, in order
  float speed_limit_kmh = 0;
  float top_kmh = 0;                // the car's highest speed while the run lasted
  float max_off_lane_m = 0;         // the farthest the car strayed from the instructor's lane
  float top_height_m = 0;           // the highest the car's centre rose (the mountain road climbs)
  double game_seconds = 0;          // simulated, start-up to the end
  double drive_cpu_seconds = 0;     // this thread's CPU time for the driving, the scene already built
  std::string style;
  bool applies = true;              // the style has something to do on this level
  std::string not_applicable;       // why not
  std::vector<std::string> expected_fines;  // the events the style is out for
  int expected = 0;                 // how many (at most the mistake limit: the run stops there)
  bool fails = false;               // the style's fine ends the run: it is out to lose it
  std::vector<std::string> fines;   // the fines the run got, in order
  bool won_in_time() const { return won && time_s <= time_limit_s; }
  // By the book and the lawful styles: won in time with no mistake. An offence style: fined
  // exactly for its offence, once each time, and for nothing else; won unless the fines failed it
  // (or lost, when its fine ends the run).
  bool passed() const;
};

Result<LevelRunResult> run_level_under_instructor(const LevelRunOptions& options);
// The result as one JSON line (rule events only).
std::string to_json_line(const LevelRunResult& r);
// This thread's CPU time in seconds: a busy machine does not make a run look slower.
double thread_cpu_seconds();

}  // namespace mw::app
