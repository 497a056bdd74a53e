#pragma once
// Command-line options of the game binary.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/result.h"

namespace mw::app {

struct Options {
  bool help = false;
  bool version = false;
  bool headless = false;
  std::string data_dir;  // empty: the default data directory
  std::string designer_data;  // --data: designer data and scene files; empty: the built-in folder
  std::string scene;          // --scene: the scene to open; empty: the main menu
  int frames = -1;       // stop after this many frames (-1: run until quit)
  std::string screenshot;  // write a PNG of the last frame here, then exit
  std::string record_audio;  // write what the mixer played here (a WAV) at exit
  bool report = false;     // print frame-time statistics at exit
  std::string script;      // a file of timed input steps (see src/platform/ui/script.h)
  int quality = -1;        // 0..5 for this launch; -1: the record's choice
  int width = 1280, height = 720;
  bool fullscreen = false;
  std::optional<std::uint64_t> seed;  // fixes the world's random draws for one run
  int level = 0;              // --level: start the driving scene on this level (0: not asked)
  std::string mode = "LEVEL";  // --mode: LEVEL, MOUNTAIN_LEVELS or FREE (with --level)
  bool mode_given = false;
  bool autopilot = false;     // --autopilot: the instructor drives the driving scene
  std::vector<std::string> rest;  // a tool's sub-command and its arguments
};

Result<Options> parse_options(const std::vector<std::string>& args);
std::string usage();

}  // namespace mw::app
