#include "options.h"

#include <charconv>
#include <cstddef>

namespace mw::app {

std::string usage() {
  return "usage: marrowind [--data-dir DIR] [--headless] [--frames N]\n"
         "       marrowind --help | --version\n"
         "\n"
         "  --data-dir DIR  keep saves, preferences and the log in DIR\n"
         "                  (default: $XDG_DATA_HOME/marrowind or ~/.local/share/marrowind)\n"
         "  --headless      run the game without a window\n"
         "  --frames N      stop after N frames\n";
}

static bool parse_int(const std::string& s, int& out) {
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && p == s.data() + s.size();
}

Result<Options> parse_options(const std::vector<std::string>& args) {
  Options o;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    auto value = [&](const char* what) -> Result<std::string> {
      if (i + 1 >= args.size()) return Error{a + " needs " + what};
      return args[++i];
    };
    if (a == "--help" || a == "-h") {
      o.help = true;
    } else if (a == "--version") {
      o.version = true;
    } else if (a == "--headless") {
      o.headless = true;
    } else if (a == "--data-dir") {
      auto v = value("a directory");
      if (!v) return Error{v.error()};
      o.data_dir = *v;
    } else if (a == "--frames") {
      auto v = value("a number of frames");
      if (!v) return Error{v.error()};
      if (!parse_int(*v, o.frames) || o.frames < 0) return Error{"--frames needs a whole number >= 0, not " + *v};
    } else if (!a.empty() && a[0] == '-' && o.rest.empty()) {
      return Error{"unknown option " + a};
    } else {
      // A sub-command takes the rest of the line as its own arguments.
      o.rest.assign(args.begin() + static_cast<std::ptrdiff_t>(i), args.end());
      break;
    }
  }
  return o;
}

}  // namespace mw::app
