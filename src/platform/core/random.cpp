#include "platform/core/random.h"

#include <cmath>

namespace mw {

// The draws are made here rather than by <random>'s distributions, whose algorithms each C++
// library picks for itself: with these a seed gives the same draws on the desktop and in the
// browser. They are the desktop library's own (GNU libstdc++), so the desktop's draws for a
// seed are what they always were.
int Random::range(int min, int max) {
  if (max <= min) return min;
  // Lemire's multiply-and-shift into [0, span), the few biased low products drawn again.
  const auto span = static_cast<std::uint64_t>(static_cast<std::int64_t>(max) - static_cast<std::int64_t>(min));
  unsigned __int128 product = static_cast<unsigned __int128>(gen_()) * span;
  auto low = static_cast<std::uint64_t>(product);
  if (low < span) {
    const std::uint64_t threshold = (0 - span) % span;
    while (low < threshold) {
      product = static_cast<unsigned __int128>(gen_()) * span;
      low = static_cast<std::uint64_t>(product);
    }
  }
  return static_cast<int>(static_cast<std::int64_t>(min) + static_cast<std::int64_t>(product >> 64));
}

float Random::range(float min, float max) {
  if (max <= min) return min;
  const float top = std::nextafter(max, max + 1.0f);
  // One 64-bit draw scaled into [0, 1), in float arithmetic throughout.
  float unit = static_cast<float>(gen_()) / 18446744073709551616.0f;
  if (unit >= 1.0f) unit = std::nextafter(1.0f, 0.0f);
  float v = unit * (top - min) + min;
  return v > max ? max : v;
}

static std::uint64_t entropy_seed() {
  std::random_device dev;
  return (static_cast<std::uint64_t>(dev()) << 32) ^ dev();
}

Random::Random() : Random(entropy_seed()) {}

}  // namespace mw
