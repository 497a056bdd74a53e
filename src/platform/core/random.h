#pragma once
// The engine's random source: the world holds the one the game draws from (World::random()).
// It starts from the system's entropy, so installations and launches differ; seed() fixes
// every later draw (tests, replays, the game's --seed option).
#include <cstdint>
#include <random>

namespace mw {

class Random {
 public:
  Random();  // seeded from the system's entropy
  explicit Random(std::uint64_t seed) : gen_(seed), seed_(seed) {}
  void seed(std::uint64_t s) {
    gen_.seed(s);
    seed_ = s;
  }
  // The seed of the current sequence (logged at start-up so a run can be replayed).
  std::uint64_t current_seed() const { return seed_; }

  // An integer in [min, max): the upper bound is excluded, and an empty range gives min
  // ([0, 0) gives 0).
  int range(int min, int max);
  // A float in [min, max], both ends included.
  float range(float min, float max);
  // A float in [0, 1].
  float value() { return range(0.0f, 1.0f); }

 private:
  std::mt19937_64 gen_;
  std::uint64_t seed_ = 0;
};

}  // namespace mw
