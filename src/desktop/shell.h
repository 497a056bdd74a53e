#pragma once
// The desktop shell: runs a world in an SDL window (or without one) until it quits, with the
// test and bug-report aids: a screenshot after N frames, a frame-time report, a timed script.
#include <string>

#include "desktop/frame_stats.h"
#include "platform/core/application.h"
#include "platform/core/world.h"

namespace mw {

// What a measured window run hands back to a benchmark: the frame times after the warm-up, the
// GL device that drew them and the renderer's draw calls.
struct FrameMeasure {
  int warmup_frames = 0;  // frames drawn before the timing starts (shaders, first batches)
  FrameStats frames;
  std::string device;  // GL_RENDERER
  double draws_per_frame = 0, cpu_seconds = 0;  // the process's CPU time over the timed frames
};

struct ShellOptions {
  int width = 1280, height = 720;
  bool fullscreen = false;
  int frames = -1;         // stop after N frames; -1: until quit
  std::string screenshot;  // PNG of the last frame
  bool report = false;
  std::string script;      // file of timed input steps
  double start_seconds = 0;  // process start, for the start-up time in the report
  FrameMeasure* measure = nullptr;  // filled by run_window when given
};

// Both return the process exit code: 0, or 1 when a script step failed or the window could not
// open. With frames, a screenshot or a script the game clock steps a fixed 1/60 s per frame,
// so runs repeat exactly; otherwise it follows the real clock.
int run_window(World& world, Application& app, const ShellOptions& options);
int run_headless(World& world, Application& app, const ShellOptions& options);

// Seconds on a monotonic clock.
double now_seconds();

}  // namespace mw
