// The game binary: parses the command line, opens the data directory and runs the game in a
// window, or without one under --headless.
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "designer_data_dir.h"
#include "desktop/shell.h"
#include "options.h"
#include "platform/ads/test_network.h"
#include "platform/audio/audio.h"
#include "platform/audio/mixer.h"
#include "platform/audio/wav.h"
#include "platform/core/application.h"
#include "platform/core/files.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "run/instructor/Instructor.h"
#include "run/run_start.h"
#include "scenes/scene_list.h"
#include "scenes/startup.h"
#include "tools.h"

#ifndef MARROWIND_VERSION
#define MARROWIND_VERSION "0.0.0"
#endif

int main(int argc, char** argv) {
  const double started = mw::now_seconds();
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

  // A write past the file-size limit then fails with an error instead of ending the game.
  mw::files::ignore_file_size_signal();
  std::string designer_data = opts->designer_data;
  if (!mw::app::designer_data_or_say(designer_data, argv[0], "marrowind")) return 1;
  // --level is checked against the driving scene's catalogue before anything starts.
  if (opts->level > 0) {
    auto count = mw::catalogue_levels(designer_data);
    if (count && *count == 0) count = mw::Error{"the driving scene holds no levels"};
    if (!count) {
      std::fprintf(stderr, "marrowind: %s\n", count.error().c_str());
      return 1;
    }
    if (opts->level > *count) {
      std::fprintf(stderr, "marrowind: --level needs a level from 1 to %d, not %d\n\n%s", *count, opts->level,
                   mw::app::usage().c_str());
      return 2;
    }
  }

  mw::Application app(opts->data_dir);
  // One game per data directory: two would overwrite each other's saves.
  auto why = mw::files::DirectoryLock::Failure::None;
  auto lock = mw::files::DirectoryLock::acquire(app.persistent_data_path(), &why);
  if (!lock && why == mw::files::DirectoryLock::Failure::Busy) {
    std::fprintf(stderr, "marrowind: %s; close it first\n", lock.error().c_str());
    return 1;
  }
  if (!lock) app.report_storage_problem(lock.error());
  // A game killed mid-write leaves the temporary file of that write behind; the names say
  // whose, so only those of processes that are gone are removed.
  if (lock) mw::files::remove_stale_temporaries_in(app.persistent_data_path());
  mw::log::open_file(app.persistent_data_path() + "/marrowind.log");
  mw::log::info("app", "data directory " + app.persistent_data_path());
  mw::log::info("app", "designer data " + designer_data);
  if (opts->quality >= 0) app.set_launch_quality_level(opts->quality);

  int rc = 0;
  {
    mw::World world;
    // Before the stores are made: seeding a first record draws its upgrade tables.
    if (opts->seed) world.random().seed(*opts->seed);
    mw::log::info("app", "random seed " + std::to_string(world.random().current_seed()));
    mw::StartUp start;
    start.data_dir = designer_data;
    if (!opts->scene.empty()) start.first_scene = opts->scene;  // the menu scene unless asked
    std::function<void(mw::World&)> before_first_scene;
    if (opts->level > 0) {
      start.first_scene = mw::kDrivingScene;
      before_first_scene = [&](mw::World& w) {
        run_start::begin(w, *run_start::parse_mode(opts->mode), opts->level, opts->quality >= 0);
      };
    }
    if (auto st = mw::start_game(world, start, before_first_scene); !st) {
      std::fprintf(stderr, "marrowind: %s\n", st.error().c_str());
      return 1;
    }

    // Without a window the game plays many seconds per wall second: the test ad network then
    // counts its delays in game seconds, or no advert would load before the run ends.
    if (opts->headless)
      if (auto* net = world.service<mw::ads::TestAdNetwork>()) net->count_on_world_clock();

    // The instructor outlives the scenes: it drives every run of this launch.
    Instructor* instructor = nullptr;
    if (opts->autopilot) {
      auto& holder = world.create_object("Instructor");
      holder.dont_destroy_on_load();
      instructor = &holder.add_component<Instructor>();
    }

    mw::ShellOptions so;
    so.width = opts->width;
    so.height = opts->height;
    so.fullscreen = opts->fullscreen;
    so.frames = opts->frames;
    so.screenshot = opts->screenshot;
    so.report = opts->report;
    so.script = opts->script;
    so.start_seconds = started;
    // Headless with nothing else to stop it, an instructed run ends with its level.
    if (instructor && opts->headless && so.frames < 0 && so.script.empty()) {
      instructor->quitWhenDone = true;
      so.frames = 60 * 60 * 60;
    }
    if (!opts->record_audio.empty()) mw::audio(world).start_recording();
    rc = opts->headless ? mw::run_headless(world, app, so) : mw::run_window(world, app, so);
    if (!opts->record_audio.empty()) {
      const auto& a = mw::audio(world);
      if (auto st = mw::wav::write(opts->record_audio, a.recorded(), a.recorded_rate() ? a.recorded_rate() : mw::Mixer::kRate); !st) {
        std::fprintf(stderr, "marrowind: --record-audio %s: %s\n", opts->record_audio.c_str(), st.error().c_str());
        if (rc == 0) rc = 1;
      } else {
        mw::log::info("app", "recorded " + std::to_string(a.recorded().size()) + " samples of sound to " + opts->record_audio);
      }
    }
    mw::log::info("app", "stopped after " + std::to_string(world.time().frame_count) + " frames");
  }
  mw::log::close_file();
  return rc;
}
