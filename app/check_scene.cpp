// `marrowind check-scene FILE...`: checks scene files against the game's components, as start-up
// would, without starting the game (for modders and designers).
#include <cstdio>

#include "platform/core/log.h"
#include "platform/scene/scene_file.h"
#include "scenes/components.h"
#include "tools.h"

namespace mw::app {

int check_scene_main(const std::vector<std::string>& args) {
  if (args.empty() || args[0].rfind("-", 0) == 0) {
    std::fputs("usage: marrowind check-scene FILE...\n", stderr);
    return 2;
  }
  log::set_stderr(false);
  ComponentRegistry registry;
  register_game_components(registry);
  int rc = 0;
  for (const auto& path : args) {
    auto file = SceneFile::load(path, registry);
    if (file) {
      std::printf("%s: ok, %zu objects\n", path.c_str(), (*file)->object_count());
    } else {
      std::fprintf(stderr, "%s\n", file.error().c_str());
      rc = 1;
    }
  }
  return rc;
}

}  // namespace mw::app
