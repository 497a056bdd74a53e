/*
 * Draws from one generator, seeded by the caller or from the system.
 */
#include "platform/core/random.h"

namespace mw {

int Random::range(int min, int max) {
  if (max <= min) return min;
  std::uniform_int_distribution<int> d(min, max - 1);
  return d(gen_);
}

float Random::range(float min, float max) {
  if (max <= min) return min;
  // The distribution excludes its upper bound, so the bound moves one float up to let max be
  // drawn.
  std::uniform_real_distribution<float> d(min, std::nextafter(max, max + 1.0f));
  float v = d(gen_);
  return v > max ? max : v;
}

static std::uint64_t entropy_seed() {
  std::random_device dev;
  return (static_cast<std::uint64_t>(dev()) << 32) ^ dev();
}

Random::Random() : Random(entropy_seed()) {}

}  // namespace mw
