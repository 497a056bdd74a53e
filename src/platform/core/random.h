#pragma once
// The engine's random source: seedable, so a test or a replay can fix every draw.
#include <cstdint>
#include <random>

namespace mw {

class Random {
 public:
  explicit Random(std::uint64_t seed = 0x5eed) : gen_(seed) {}
  void seed(std::uint64_t s) { gen_.seed(s); }

  // An integer in [min, max): the upper bound is excluded, and an empty range gives min
  // ([0, 0) gives 0).
  int range(int min, int max);
  // A float in [min, max], both ends included.
  float range(float min, float max);
  // A float in [0, 1].
  float value() { return range(0.0f, 1.0f); }

  // The process-wide source the game draws from.
  static Random& global();

 private:
  std::mt19937_64 gen_;
};

}  // namespace mw
