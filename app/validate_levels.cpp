// `marrowind validate-levels`: plays each level of the driving scene headless under the
// instructor and prints one JSON line per level (and seed, and style); exit 0 only when every
// level is won with no mistake inside its time under every seed.
#include <algorithm>
#include <charconv>
#include <cstdio>
#include <string>

#include "designer_data_dir.h"
#include "level_run.h"
#include "platform/core/log.h"
#include "run/instructor/Instructor.h"
#include "run/run_start.h"
#include "scenes/scene_list.h"
#include "tools.h"

namespace mw::app {

namespace {

// Turns the options into a sweep over seeds, levels and styles and hands each combination to
// run_level_under_instructor as its own run. The options are read before the data, and the upper
// bound of --level is checked last, since it is known only from the level count. A bad command
// line exits with 2; unusable data, a run without a result or a level not passed exits with 1.
constexpr const char* kUsage =
    "usage: marrowind validate-levels [--mode LEVEL|MOUNTAIN_LEVELS] [--level N] [--seeds N] [--data DIR]\n"
    "                                 [--drivers [STYLE,...]]\n"
    "  --mode     the career whose levels are driven (default LEVEL)\n"
    "  --level    only level N (default: every level of the scene)\n"
    "  --seeds    drive each level under the random seeds 1 to N, its traffic placed anew each\n"
    "             time (default 1)\n"
    "  --data     designer data directory (default: the game's own data folder)\n"
    "  --drivers  drive each level in every driving style (or the styles named), one line per\n"
    "             level and style: lawful styles must win with no mistake, offence styles be\n"
    "             fined exactly for their offence. Styles: ";

int usage(const std::string& why) {
  std::string styles;
  for (auto& st : Instructor::Styles()) styles += (styles.empty() ? "" : ", ") + st;
  std::fprintf(stderr, "validate-levels: %s\n%s%s\n", why.c_str(), kUsage, styles.c_str());
  return 2;
}

// "a,b" into its names; each must be a style.
Result<std::vector<std::string>> parse_styles(const std::string& list) {
  std::vector<std::string> out;
  std::size_t at = 0;
  // The test is <= so that the piece after the last comma is looked up too, even an empty one. For
  // "a,b" the pieces start at 0 and 2, then at becomes 4, past the length 3.
  while (at <= list.size()) {
    const std::size_t comma = std::min(list.find(',', at), list.size());
    std::string name = list.substr(at, comma - at);
    const auto& all = Instructor::Styles();
    if (std::find(all.begin(), all.end(), name) == all.end()) return Error{"no driving style " + name};
    out.push_back(name);
    at = comma + 1;
  }
  return out;
}

}  // namespace

int validate_levels_main(const std::vector<std::string>& args) {
  std::string mode_name = "LEVEL", data;
  int only = 0, seeds = 1;
  std::vector<std::string> styles{""};
  for (std::size_t i = 0; i < args.size(); i += 2) {
    if (args[i] == "--drivers") {
      styles = Instructor::Styles();
      if (i + 1 >= args.size() || args[i + 1].rfind("--", 0) == 0) {
        // One back here and two on in the loop header move by a single argument, so a following
        // option is not swallowed as a value. At i = 0 the unsigned index wraps round and lands on
        // 1.
        --i;  // no list: every style
        continue;
      }
      auto named = parse_styles(args[i + 1]);
      if (!named) return usage(named.error());
      styles = *named;
      continue;
    }
    if (i + 1 >= args.size()) return usage("missing value after " + args[i]);
    const std::string& a = args[i];
    const std::string& v = args[i + 1];
    // The whole value must be read and fit an int: "3x" stops short of the end, and "0" fails the
    // last test.
    auto whole = [&](int& out) {
      auto [p, ec] = std::from_chars(v.data(), v.data() + v.size(), out);
      return ec == std::errc() && p == v.data() + v.size() && out >= 1;
    };
    if (a == "--mode") mode_name = v;
    else if (a == "--data") data = v;
    else if (a == "--level") {
      if (!whole(only)) return usage("--level needs a level from 1, not " + v);
    } else if (a == "--seeds") {
      if (!whole(seeds)) return usage("--seeds needs a count from 1, not " + v);
    } else return usage("unknown option " + a);
  }
  if (!designer_data_or_say(data, nullptr, "validate-levels")) return 1;
  auto mode = run_start::parse_mode(mode_name);
  if (!mode || *mode == MConstants::GAME_MODES::FREE) return usage("--mode needs LEVEL or MOUNTAIN_LEVELS, not " + mode_name);
  auto count = catalogue_levels(data);
  // Without this, zero levels would leave the loops nothing to do and the exit status at 0.
  if (count && *count == 0) count = Error{"the driving scene holds no levels"};
  if (!count) {
    std::fprintf(stderr, "validate-levels: %s\n", count.error().c_str());
    return 1;
  }
  if (only > *count) return usage("--level needs a level from 1 to " + std::to_string(*count));
  log::set_stderr(false);
  bool all = true;
  // With --seeds 2, three levels and two styles this makes 12 runs, those of seed 1 first; only is
  // 0 when --level was not given.
  for (int seed = 1; seed <= seeds; ++seed)
    for (int n = only ? only : 1; n <= (only ? only : *count); ++n)
      for (auto& style : styles) {
        LevelRunOptions o{data, *mode, n};
        o.style = style;
        o.seed = static_cast<std::uint64_t>(seed);
        auto r = run_level_under_instructor(o);
        // A run without a result ends the sweep at once, while a level not passed only clears the
        // flag and lets the other runs go on.
        if (!r) {
          std::fprintf(stderr, "validate-levels: level %d, seed %d: %s\n", n, seed, r.error().c_str());
          return 1;
        }
        std::printf("%s\n", to_json_line(*r).c_str());
        std::fflush(stdout);
        all = all && r->passed();
      }
  return all ? 0 : 1;
}

}  // namespace mw::app
