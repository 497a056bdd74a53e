// The game binary: parses the command line, opens the data directory and runs the game.
#include <cstdio>
#include <string>
#include <vector>

#include "options.h"
#include "tools.h"
#include "platform/core/application.h"
#include "platform/core/headless.h"
#include "platform/core/log.h"
#include "platform/core/world.h"

#ifndef MARROWIND_VERSION
#define MARROWIND_VERSION "0.0.0"
#endif

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  auto opts = mw::app::parse_options(args);
  if (!opts) {
    std::fprintf(stderr, "marrowind: %s\n\n%s", opts.error().c_str(), mw::app::usage().c_str());
    return 2;
  }
  if (opts->help) {
    std::fputs(mw::app::usage().c_str(), stdout);
    return 0;
  }
  if (opts->version) {
    std::printf("marrowind %s\n", MARROWIND_VERSION);
    return 0;
  }
  if (!opts->rest.empty()) {
    if (auto rc = mw::app::run_tool(opts->rest)) return *rc;
    std::fprintf(stderr, "marrowind: unknown command %s\n\n%s", opts->rest[0].c_str(), mw::app::usage().c_str());
    return 2;
  }

  mw::Application app(opts->data_dir);
  mw::log::open_file(app.persistent_data_path() + "/marrowind.log");
  mw::log::info("app", "data directory " + app.persistent_data_path());

  mw::World world;
  world.register_scene("UIScene", [](mw::World& w) { w.create_object("Placeholder"); });
  world.load_scene_now("UIScene");

  // Until the window lands the game runs headless for a few frames and exits.
  mw::HeadlessRunner runner(world);
  int frames = opts->frames >= 0 ? opts->frames : 60;
  for (int i = 0; i < frames && !app.quit_requested(); ++i) runner.frame();
  mw::log::info("app", "stopped after " + std::to_string(world.time().frame_count) + " frames");
  mw::log::close_file();
  return 0;
}
