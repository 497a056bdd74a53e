#pragma once
// Frame times of a run, summarised for --report.
#include <string>
#include <vector>

namespace mw {

class FrameStats {
 public:
  void add(double seconds) { frames_.push_back(seconds); }
  std::size_t count() const { return frames_.size(); }
  // Percentile p (0..100) of the frame times, in milliseconds (nearest rank).
  double percentile_ms(double p) const;
  // Frames per second over the whole run.
  double fps() const;
  // "frames=600 fps=143.2 frame_ms_p50=6.81 frame_ms_p99=9.40"
  std::string report() const;

 private:
  std::vector<double> frames_;
};

}  // namespace mw
