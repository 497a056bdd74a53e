// `marrowind bench-frames`: the driving scene with the whole town in a window, the instructor
// driving a level from its start (the same path every time: the clock steps 1/60 s a frame),
// as fast as the GL device draws; one JSON line of frame-time statistics after a warm-up.
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

#include "designer_data_dir.h"
#include "desktop/shell.h"
#include "platform/core/application.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "run/instructor/Instructor.h"
#include "run/run_start.h"
#include "scenes/scene_list.h"
#include "scenes/startup.h"
#include "tools.h"

namespace mw::app {

namespace {

constexpr const char* kUsage =
    "usage: marrowind bench-frames [--quality Q] [--frames N] [--warmup W] [--level L] [--width W] [--height H]\n"
    "                              [--data DIR]\n"
    "  --quality  graphics quality 0..5 (default 1)\n"
    "  --frames   timed frames (default 900)\n"
    "  --warmup   frames drawn before the timing starts (default 120)\n"
    "  --level    the level the instructor drives (default 1)\n"
    "  --width, --height  window size (default 1280 x 720)\n"
    "  --data     designer data directory (default: the game's own data folder)\n"
    "Prints one JSON line: fps_median (from the median frame), fps_mean, p50_ms, p95_ms, p99_ms, max_ms,\n"
    "cpu_ms_per_frame (the whole process, every thread), draws_per_frame, device, load_avg.\n";

// The same defaults stand as text in kUsage, so the two change together.
struct BenchArgs {
  int quality = 1, frames = 900, warmup = 120, level = 1, width = 1280, height = 720;
  std::string data;
};

// Returns 2, the exit code for a bad command line, while a failure to find the data or start the
// game gives 1. The text goes to stderr, which leaves stdout to the JSON line.
int usage(const std::string& why) {
  std::fprintf(stderr, "bench-frames: %s\n%s", why.c_str(), kUsage);
  return 2;
}

// Empty when the arguments are good; else why not.
std::string parse(const std::vector<std::string>& args, BenchArgs& b) {
  // Options come in pairs of name and value, so the index moves by two, and a name left alone at
  // the end is an error.
  for (std::size_t i = 0; i < args.size(); i += 2) {
    if (i + 1 >= args.size()) return "missing value after " + args[i];
    const std::string& a = args[i];
    const std::string& v = args[i + 1];
    if (a == "--data") {
      b.data = v;
      continue;
    }
    struct Int {
      const char* name;
      int* to;
      int lo, hi;
    };
    // Ties each number option to its field and its inclusive range; the same bounds test the value
    // and word the error. The 1000 for --level is a coarse limit, since the real count is known
    // once the catalogue is read.
    const Int ints[] = {{"--quality", &b.quality, 0, 5},   {"--frames", &b.frames, 1, 1000000},
                        {"--warmup", &b.warmup, 0, 100000}, {"--level", &b.level, 1, 1000},
                        {"--width", &b.width, 64, 8192},     {"--height", &b.height, 64, 8192}};
    const Int* opt = nullptr;
    for (const auto& n : ints)
      if (a == n.name) opt = &n;
    if (!opt) return "unknown option " + a;
    int x = 0;
    // from_chars stops at the first character that does not belong to the number, so p must reach
    // the end: "12x" is refused, as are an empty value and one too big for int. The field is
    // written after these tests. For --frames 0, x is below lo, which is 1, and the message names
    // the range 1 to 1000000.
    auto [p, ec] = std::from_chars(v.data(), v.data() + v.size(), x);
    if (ec != std::errc() || p != v.data() + v.size() || x < opt->lo || x > opt->hi)
      return a + " needs a number from " + std::to_string(opt->lo) + " to " + std::to_string(opt->hi) + ", not " + v;
    *opt->to = x;
  }
  return {};
}

std::string json_line(const BenchArgs& b, const FrameMeasure& m) {
  // Keeps two decimals: 16.6667 becomes 1666.67, rounds to 1667 and comes out as 16.67.
  auto milli = [](double ms) { return std::round(ms * 100) / 100; };
  // Also the source of fps_median: a median frame of 12.5 ms gives 1000 / 12.5 = 80. A median of
  // zero is kept out of that division and reported as 0.
  const double p50 = m.frames.percentile_ms(50);
  double load[1] = {0};
  // getloadavg returns how many samples it filled in, or -1 on failure, so a load_avg of -1 in the
  // output means unknown.
  if (::getloadavg(load, 1) < 1) load[0] = -1;
  nlohmann::ordered_json j = {
      {"quality", b.quality},
      {"width", b.width},
      {"height", b.height},
      {"level", b.level},
      {"frames", m.frames.count()},
      {"fps_median", milli(p50 > 0 ? 1000.0 / p50 : 0)},
      {"fps_mean", milli(m.frames.fps())},
      {"p50_ms", milli(p50)},
      {"p95_ms", milli(m.frames.percentile_ms(95))},
      {"p99_ms", milli(m.frames.percentile_ms(99))},
      {"max_ms", milli(m.frames.percentile_ms(100))},
      {"cpu_ms_per_frame", milli(m.frames.count() ? m.cpu_seconds * 1000 / static_cast<double>(m.frames.count()) : 0)},
      {"draws_per_frame", std::round(m.draws_per_frame)},
      {"device", m.device},
      {"load_avg", milli(load[0])}};
  return j.dump();
}

}  // namespace

int bench_frames_main(const std::vector<std::string>& args) {
  BenchArgs b;
  if (auto why = parse(args, b); !why.empty()) return usage(why);
  if (!designer_data_or_say(b.data, nullptr, "bench-frames")) return 1;
  auto count = catalogue_levels(b.data);
  if (count && *count == 0) count = Error{"the driving scene holds no levels"};
  if (!count) {
    std::fprintf(stderr, "bench-frames: %s\n", count.error().c_str());
    return 1;
  }
  if (b.level > *count) return usage("--level needs a level from 1 to " + std::to_string(*count));
  // A fresh data directory: the player's save and preferences are never read or touched.
  namespace fs = std::filesystem;
  // mkdtemp writes the real name over the X's in this very string, so it must be writable, and it
  // names the directory from then on.
  std::string dir = (fs::temp_directory_path() / "marrowind-bench-XXXXXX").string();
  if (!::mkdtemp(dir.data())) return std::fprintf(stderr, "bench-frames: cannot make a temporary directory\n"), 1;
  log::set_stderr(false);
  FrameMeasure m;
  m.warmup_frames = b.warmup;
  int rc = 0;
  {
    // The block ends the world and then the application before remove_all deletes the directory
    // they ran on.
    Application app(dir);
    app.set_launch_quality_level(b.quality);
    World world;
    world.random().seed(1);
    StartUp start;
    start.data_dir = b.data;
    start.first_scene = kDrivingScene;
    // For the last argument main passes whether a quality was given at launch; this run has set
    // one, hence true.
    auto st = start_game(world, start, [&](World& w) { run_start::begin(w, MConstants::GAME_MODES::LEVEL, b.level, true); });
    if (!st) {
      std::fprintf(stderr, "bench-frames: %s\n", st.error().c_str());
      rc = 1;
    } else {
      auto& holder = world.create_object("Instructor");
      holder.dont_destroy_on_load();
      holder.add_component<Instructor>();
      ShellOptions so;
      so.width = b.width, so.height = b.height;
      // Both parts are drawn in one go, by default 120 + 900 = 1020 frames, and m.warmup_frames
      // tells how many of them come before the timing.
      so.frames = b.warmup + b.frames;
      so.measure = &m;
      rc = run_window(world, app, so);
    }
  }
  std::error_code ec;
  fs::remove_all(dir, ec);
  if (rc != 0) return rc;
  std::printf("%s\n", json_line(b, m).c_str());
  return 0;
}

}  // namespace mw::app
