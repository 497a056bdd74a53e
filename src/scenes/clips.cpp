#include "scenes/clips.h"

#include <cmath>
#include <functional>
#include <memory>
#include <string>

#include "platform/core/math.h"

namespace mw::clips {

namespace {

constexpr int kRate = 22050;

ClipRef make(std::string name, float seconds, const std::function<float(float t)>& f) {
  auto c = std::make_shared<AudioClip>();
  c->name = std::move(name);
  c->sample_rate = kRate;
  const auto n = static_cast<std::size_t>(seconds * kRate);
  c->samples.resize(n);
  for (std::size_t i = 0; i < n; ++i) c->samples[i] = std::clamp(f(static_cast<float>(i) / kRate), -1.0f, 1.0f);
  return c;
}

float sine(float hz, float t) { return std::sin(2 * kPi * hz * t); }

}  // namespace

ClipRef engine_loop() {
  // Whole-number harmonics of 40 Hz so the one-second loop joins without a click.
  return make("engine", 1.0f, [](float t) {
    float firing = 0.5f * sine(40, t) + 0.3f * sine(80, t) + 0.15f * sine(120, t) + 0.1f * sine(200, t);
    float rumble = 0.25f * std::pow(std::abs(sine(20, t)), 6.0f);
    return 0.45f * (firing + rumble);
  });
}

ClipRef horn() {
  return make("horn", 0.8f, [](float t) {
    float env = std::min(1.0f, t * 40) * std::min(1.0f, (0.8f - t) * 20);
    auto sq = [&](float hz) { return sine(hz, t) > 0 ? 0.5f : -0.5f; };
    return 0.35f * env * (sq(415) + sq(523));
  });
}

ClipRef indicator_click() {
  return make("indicator", 0.06f, [](float t) { return 0.8f * std::exp(-t * 120) * sine(1800, t); });
}

ClipRef reward_chime() {
  return make("reward", 0.6f, [](float t) {
    float hz = t < 0.15f ? 784 : t < 0.3f ? 988 : 1175;
    return 0.4f * std::exp(-std::fmod(t, 0.15f) * 6) * sine(hz, t);
  });
}

ClipRef warning_buzz() {
  return make("warning", 0.5f, [](float t) {
    float env = (std::fmod(t, 0.25f) < 0.18f) ? 1.0f : 0.0f;
    return 0.35f * env * (sine(220, t) > 0 ? 1.0f : -1.0f);
  });
}

}  // namespace mw::clips
