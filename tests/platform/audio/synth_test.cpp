#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/audio/synth.h"

namespace mw::synth {
namespace {

constexpr int kRate = 44100;

std::vector<float> render(SoundGenerator& g, double seconds) {
  std::vector<float> out(static_cast<std::size_t>(seconds * kRate), 0.0f);
  for (std::size_t at = 0; at < out.size(); at += 735)
    g.render(out.data() + at, static_cast<int>(std::min<std::size_t>(735, out.size() - at)), kRate);
  return out;
}
double rms(const std::vector<float>& s, std::size_t from = 0) {
  double sum = 0;
  for (std::size_t i = from; i < s.size(); ++i) sum += static_cast<double>(s[i]) * s[i];
  return std::sqrt(sum / static_cast<double>(s.size() - from));
}
// Sign changes per second, after the first `from` samples: a rough pitch and brightness.
double crossings(const std::vector<float>& s, std::size_t from = 0) {
  int n = 0;
  for (std::size_t i = from + 1; i < s.size(); ++i) n += (s[i - 1] < 0) != (s[i] < 0);
  return n / (static_cast<double>(s.size() - from) / kRate);
}
// The strength of `hz` in the signal (one bin of a discrete Fourier transform).
double strength(const std::vector<float>& s, double hz, std::size_t from) {
  double re = 0, im = 0;
  for (std::size_t i = from; i < s.size(); ++i) {
    const double w = 2 * M_PI * hz * static_cast<double>(i) / kRate;
    re += s[i] * std::cos(w);
    im += s[i] * std::sin(w);
  }
  return std::hypot(re, im) / static_cast<double>(s.size() - from);
}

// The engine's note is its firing frequency: the firings of four cylinders at 3000 rpm come
// 100 times a second, and that harmonic stands above its neighbours. Revving it up raises
// the note and brightens it; load makes it louder; switched off it falls silent.
TEST(EngineSynth, NoteFollowsSpeedAndLoad) {
  struct Case {
    float rpm, load;
  } cases[] = {{800, 0}, {3000, 0.2f}, {3000, 1}, {6000, 1}};
  std::vector<double> loudness, brightness;
  for (auto c : cases) {
    EngineSynth e(4);
    e.set(c.rpm, c.load, true);
    auto s = render(e, 1.0);
    EXPECT_NEAR(e.firing_hz(), c.rpm / 30, 0.5) << c.rpm;
    const std::size_t settled = kRate / 2;
    const double f = c.rpm / 30;
    EXPECT_GT(strength(s, f, settled), 2 * strength(s, f * 0.83, settled)) << c.rpm << " rpm: the firing note stands out";
    loudness.push_back(rms(s, settled));
    brightness.push_back(crossings(s, settled));
  }
  EXPECT_GT(loudness[0], 0.02) << "idle is heard";
  EXPECT_GT(loudness[2], loudness[1]) << "load";
  EXPECT_GT(brightness[1], brightness[0]);
  EXPECT_GT(brightness[3], brightness[2]);
  EngineSynth off(4);
  off.set(3000, 1, true);
  render(off, 0.5);
  off.set(3000, 1, false);
  auto tail = render(off, 1.5);
  EXPECT_LT(rms(tail, kRate), 1e-4) << "an engine switched off winds down to silence";
}

// A gear change drops the speed: the note glides down over a few hundredths of a second
// rather than jumping.
TEST(EngineSynth, GearChangeGlides) {
  EngineSynth e(4);
  e.set(6000, 1, true);
  render(e, 0.5);
  e.set(3000, 0.2f, true);
  std::vector<float> step(441);
  std::vector<double> hz;
  for (int i = 0; i < 10; ++i) {
    e.render(step.data(), 441, kRate);
    hz.push_back(e.firing_hz());
  }
  EXPECT_GT(hz[0], 180);  // 10 ms in: still near 200 Hz
  for (std::size_t i = 1; i < hz.size(); ++i) EXPECT_LT(hz[i], hz[i - 1]);
  EXPECT_LT(hz.back(), 130);  // 100 ms in: mostly down at 100 Hz
}

TEST(TyreAndWind, SilentUntilTheirCauseThenRising) {
  TyreSynth tyres;
  tyres.set(0.1f, 60);
  EXPECT_EQ(rms(render(tyres, 0.3)), 0.0) << "gripping tyres are quiet";
  tyres.set(0.9f, 60);
  auto squeal = render(tyres, 0.5);
  EXPECT_GT(rms(squeal, kRate / 4), 0.05);
  EXPECT_GT(crossings(squeal, kRate / 4), 1200) << "a squeal, not a rumble";
  tyres.set(0.9f, 0);
  EXPECT_LT(rms(render(tyres, 1.0), kRate / 2), 1e-4) << "no squeal standing still";

  std::vector<double> wind;
  for (float kmh : {0.0f, 40.0f, 120.0f}) {
    WindSynth w;
    w.set(kmh);
    wind.push_back(rms(render(w, 2.0), kRate));
  }
  EXPECT_EQ(wind[0], 0.0);
  EXPECT_GT(wind[1], 0.0);
  EXPECT_GT(wind[2], 4 * wind[1]);
}

TEST(OneShots, ImpactsGrowWithStrengthAndTheRelayClicks) {
  auto energy = [](const ClipRef& c) {
    double e = 0;
    for (float s : c->samples) e += static_cast<double>(s) * s;
    return e / c->sample_rate;
  };
  EXPECT_LT(energy(impact(0)), energy(impact(1)));
  EXPECT_LT(energy(impact(1)), energy(impact(2)));
  EXPECT_EQ(impact(7), impact(2));
  for (bool closing : {true, false}) {
    const ClipRef c = relay_click(closing);
    EXPECT_LT(c->length(), 0.05f);
    EXPECT_GT(energy(c), 1e-4);
  }
  EXPECT_NE(relay_click(true)->name, relay_click(false)->name) << "tick and tock";
}

}  // namespace
}  // namespace mw::synth
