#pragma once
// Frame and game time as the game reads them.

namespace mw {

struct Time {
  static constexpr float kFixedDeltaTime = 0.02f;  // one physics step of game time
  static constexpr float kMaximumDeltaTime = 1.0f / 3.0f;  // longer frames are cut to this

  float delta_time = 0;           // scaled; inside a physics step, the fixed step
  float unscaled_delta_time = 0;  // the frame's own length
  float fixed_delta_time = kFixedDeltaTime;
  float time_scale = 1;           // 0 pauses game time; 0.001 is used as an almost-pause
  double time = 0;                // scaled game time since start-up
  double unscaled_time = 0;
  double realtime_since_startup = 0;  // sum of unscaled frame times, however long they were
  long frame_count = 0;
  int fixed_steps_this_frame = 0;
  bool in_fixed_step = false;
};

}  // namespace mw
