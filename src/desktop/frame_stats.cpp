/*
 * Summarises recorded frame times, given in seconds, as nearest-rank percentiles in milliseconds
 * and an average rate; both are 0 when nothing was recorded.
 */
#include "desktop/frame_stats.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numeric>

namespace mw {

double FrameStats::percentile_ms(double p) const {
  if (frames_.empty()) return 0;
  std::vector<double> s = frames_;
  std::sort(s.begin(), s.end());
  auto rank = static_cast<std::size_t>(std::ceil(std::clamp(p, 0.0, 100.0) / 100.0 * static_cast<double>(s.size())));
  // Ranks count from 1, and the clamp lifts p = 0 to the first. Ten frames at p = 99 give
  // ceil(9.9) = 10, the slowest.
  return s[std::clamp<std::size_t>(rank, 1, s.size()) - 1] * 1000.0;
}

double FrameStats::fps() const {
  double total = std::accumulate(frames_.begin(), frames_.end(), 0.0);
  return total > 0 ? static_cast<double>(frames_.size()) / total : 0.0;
}

std::string FrameStats::report() const {
  char buf[160];
  std::snprintf(buf, sizeof buf, "frames=%zu fps=%.1f frame_ms_p50=%.2f frame_ms_p99=%.2f", frames_.size(), fps(),
                percentile_ms(50), percentile_ms(99));
  return buf;
}

}  // namespace mw
