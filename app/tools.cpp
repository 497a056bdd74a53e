/*
 * Picks a sub-command by the first argument and passes on the rest, so a handler finds its own
 * options from index 0. The handler's exit code is returned as it stands.
 */
#include "tools.h"

namespace mw::app {

std::optional<int> run_tool(const std::vector<std::string>& args) {
  if (args.empty()) return std::nullopt;
  if (args[0] == "vehicle-test") return vehicle_test_main({args.begin() + 1, args.end()});
  if (args[0] == "report") return report_main({args.begin() + 1, args.end()});
  if (args[0] == "check-scene") return check_scene_main({args.begin() + 1, args.end()});
  if (args[0] == "bench-frames") return bench_frames_main({args.begin() + 1, args.end()});
  if (args[0] == "validate-levels") return validate_levels_main({args.begin() + 1, args.end()});
  return std::nullopt;
}

}  // namespace mw::app
