#pragma once
// Steps a world frame by frame with a fixed frame time: the tests' and --headless mode's clock.
#include "platform/core/world.h"

namespace mw {

class HeadlessRunner {
 public:
  explicit HeadlessRunner(World& world, float frame_time = 1.0f / 60.0f) : world_(world), dt_(frame_time) {}
  void frame() { world_.step(dt_); }
  void frames(int n) {
    for (int i = 0; i < n; ++i) frame();
  }
  // Whole frames until at least `s` seconds of real time have passed.
  void seconds(double s) {
    double until = world_.time().realtime_since_startup + s - 1e-9;
    while (world_.time().realtime_since_startup < until) frame();
  }
  void set_frame_time(float dt) { dt_ = dt; }
  float frame_time() const { return dt_; }
  World& world() { return world_; }

 private:
  World& world_;
  float dt_;
};

}  // namespace mw
