/*
 * Turns the command line into an Options value or into an error that says which argument is wrong,
 * and holds the help text that main prints beside such errors. parse_options goes from left to
 * right, checks each value as it is read and stops at the first mistake. The first word that is
 * not an option ends the parsing: it and everything after it go to rest, which main hands to
 * run_tool. Rules that involve two options wait until the loop is done, so their order on the line
 * does not matter.
 */
#include "options.h"

#include <charconv>
#include <cstddef>

#include "platform/vehicle/driving_input.h"

namespace mw::app {

std::string usage() {
  // Put together on each call because the list of driving controls comes from the input code,
  // which keeps the help in step with it. A new option needs its line here as well as its branch
  // in parse_options.
  return "usage: marrowind [options]\n"
         "       marrowind --help | --version\n"
         "       marrowind COMMAND [ARGS...]   (vehicle-test, check-scene FILE..., validate-levels, bench-frames, report FILE)\n"
         "\n"
         "  --data-dir DIR     keep saves, preferences and the log in DIR\n"
         "                     (default: $XDG_DATA_HOME/marrowind or ~/.local/share/marrowind)\n"
         "  --data DIR         read the designer data and scene files from DIR\n"
         "                     (default: the game's data folder, found beside the executable)\n"
         "  --scene NAME       open the scene NAME: UIScene, Alaska or TestTrack\n"
         "                     (default: UIScene, the main menu)\n"
         "  --headless         run the game without a window\n"
         "  --frames N         stop after N frames\n"
         "  --screenshot FILE  write a PNG of the last frame to FILE (with --frames: then exit)\n"
         "  --record-audio FILE\n"
         "                     write what the mixer plays to FILE (a mono WAV) at exit; with\n"
         "                     --headless the mixer runs at the frame clock\n"
         "  --report           print frames=.. fps=.. frame_ms_p50=.. frame_ms_p99=.. at exit\n"
         "  --script FILE      play the timed input steps of FILE (the format is described\n"
         "                     at the top of src/platform/ui/script.h)\n"
         "  --quality N        graphics quality 0 (lowest) to 5 (highest) for this launch, over\n"
         "                     the saved choice (which it does not change)\n"
         "  --size WxH         window size in pixels (default 1280x720)\n"
         "  --fullscreen       start in fullscreen (F11 or Alt+Enter toggles)\n"
         "  --seed N           fix the random draws for this run (default: a fresh seed,\n"
         "                     written to the log)\n"
         "  --level N          start the driving scene directly on level N (1 to the number\n"
         "                     of levels of the scene), skipping the menus\n"
         "  --mode MODE        with --level: LEVEL (default), MOUNTAIN_LEVELS or FREE\n"
         "  --autopilot        the instructor drives each level by the rules (watch it, or\n"
         "                     with --headless: the run ends with the level)\n"
         "\n"
         "keys: arrows or WASD drive (a pad: left stick, right trigger, left trigger brakes),\n"
         "      F11 fullscreen; in the menus the arrows, Tab or the D-pad move the focus,\n"
         "      Enter or pad A presses, Escape or pad B goes back. In a level:\n" +
         describe_driving_controls() +
         "      Tab or the D-pad move the focus over the level's buttons, Enter or pad A\n"
         "      presses; the brake held at a standstill holds the car, pressed again it reverses\n";
}

// Accepts a string only if all of it is the number: for "12x" the parse stops at the x and the
// result is false, though out already holds 12. Callers therefore give up on false and do not use
// out. An empty string, a leading plus and a value too large for T fail too, and so does a minus
// sign when T is unsigned.
template <typename T>
static bool parse_number(const std::string& s, T& out) {
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && p == s.data() + s.size();
}

Result<Options> parse_options(const std::vector<std::string>& args) {
  Options o;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Takes the next argument whatever it looks like, even with a leading dash, and moves i past
    // it so the loop does not read it again. The reference a still names the option itself
    // afterwards, so later error messages stay right.
    auto value = [&](const char* what) -> Result<std::string> {
      if (i + 1 >= args.size()) return Error{a + " needs " + what};
      return args[++i];
    };
    if (a == "--help" || a == "-h") {
      // Parsing goes on after this, so a bad option later on the line is still reported instead of
      // the help.
      o.help = true;
    } else if (a == "--version") {
      o.version = true;
    } else if (a == "--headless") {
      o.headless = true;
    } else if (a == "--report") {
      o.report = true;
    } else if (a == "--autopilot") {
      o.autopilot = true;
    } else if (a == "--fullscreen") {
      o.fullscreen = true;
    } else if (a == "--data-dir" || a == "--data" || a == "--screenshot" || a == "--script" || a == "--record-audio") {
      auto v = value(a == "--data-dir" || a == "--data" ? "a directory" : "a file");
      if (!v) return Error{v.error()};
      // An empty string in these fields means the option was not given, so an empty path must be
      // refused here or it would pass unnoticed as the default.
      if (v->empty()) return Error{a + " needs a non-empty path"};
      (a == "--data-dir"       ? o.data_dir
       : a == "--data"         ? o.designer_data
       : a == "--screenshot"   ? o.screenshot
       : a == "--record-audio" ? o.record_audio
                               : o.script) = *v;
    } else if (a == "--scene") {
      auto v = value("a scene name");
      if (!v) return Error{v.error()};
      if (v->empty()) return Error{"--scene needs a scene name"};
      o.scene = *v;
    } else if (a == "--frames") {
      auto v = value("a number of frames");
      if (!v) return Error{v.error()};
      // The default of -1 means no frame limit; refusing negative numbers keeps that marker from
      // being typed in. Zero is accepted.
      if (!parse_number(*v, o.frames) || o.frames < 0) return Error{"--frames needs a whole number >= 0, not " + *v};
    } else if (a == "--quality") {
      auto v = value("a level 0..5");
      if (!v) return Error{v.error()};
      // As with --frames, -1 is kept to mean not given, and main leaves the launch quality alone
      // in that case.
      if (!parse_number(*v, o.quality) || o.quality < 0 || o.quality > 5)
        return Error{"--quality needs a level from 0 to 5, not " + *v};
    } else if (a == "--seed") {
      auto v = value("a number");
      if (!v) return Error{v.error()};
      // Parsed into a plain number first, then stored in the optional, so a seed of 0 stays
      // distinct from no seed at all.
      std::uint64_t n = 0;
      if (!parse_number(*v, n)) return Error{"--seed needs a whole number >= 0, not " + *v};
      o.seed = n;
    } else if (a == "--level") {
      auto v = value("a level number");
      if (!v) return Error{v.error()};
      // Zero stands for no level asked for, hence the lower bound of 1. The upper bound depends on
      // the scene's catalogue, which main checks later.
      if (!parse_number(*v, o.level) || o.level < 1) return Error{"--level needs a level number from 1, not " + *v};
    } else if (a == "--mode") {
      auto v = value("a mode");
      if (!v) return Error{v.error()};
      // main dereferences the result of parse_mode without testing it, so a name allowed here must
      // be one that parse_mode knows. Case matters.
      if (*v != "LEVEL" && *v != "MOUNTAIN_LEVELS" && *v != "FREE")
        return Error{"--mode needs LEVEL, MOUNTAIN_LEVELS or FREE, not " + *v};
      o.mode = *v;
      // Tells a typed LEVEL from the default one, which the check after the loop needs.
      o.mode_given = true;
    } else if (a == "--size") {
      auto v = value("a size WxH");
      if (!v) return Error{v.error()};
      auto x = v->find('x');
      // Splits at the first x: "1280x720" gives "1280" and "720", while "1280x720x2" leaves
      // "720x2", which is no number. The test for a missing x comes first, because the two substr
      // calls rely on a real position.
      if (x == std::string::npos || !parse_number(v->substr(0, x), o.width) || !parse_number(v->substr(x + 1), o.height) ||
          o.width < 64 || o.height < 64 || o.width > 16384 || o.height > 16384)
        return Error{"--size needs WIDTHxHEIGHT between 64 and 16384, not " + *v};
    } else if (!a.empty() && a[0] == '-' && o.rest.empty()) {
      return Error{"unknown option " + a};
    } else {
      // A sub-command takes the rest of the line as its own arguments.
      o.rest.assign(args.begin() + static_cast<std::ptrdiff_t>(i), args.end());
      // Options behind the command belong to it: in "bench-frames --frames 300" the 300 goes to
      // rest, and o.frames stays at -1.
      break;
    }
  }
  if (o.mode_given && o.level == 0) return Error{"--mode needs --level"};
  // main would replace the scene with the driving scene anyway, so asking for both is refused
  // rather than one being dropped silently.
  if (o.level > 0 && !o.scene.empty()) return Error{"--level opens the driving scene; leave out --scene"};
  return o;
}

}  // namespace mw::app
