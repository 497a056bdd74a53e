#pragma once
// Sounds synthesised from the state of what makes them: an engine from its speed and load,
// tyres from their slip, the wind from the road speed (generators the mixer pulls), and the
// short one-shots a car makes (an impact, the blinker relay). No audio files.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/audio/audio.h"

namespace mw::synth {

// Small building blocks, sample by sample.
struct Noise {  // white noise, -1..1
  std::uint32_t state = 0x9e3779b9u;
  float next() {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return static_cast<float>(static_cast<std::int32_t>(state)) * (1.0f / 2147483648.0f);
  }
};
struct Smooth {  // a one-pole glide towards a target
  float value = 0;
  float step(float target, float coef) { return value += (target - value) * coef; }
};
// The per-sample coefficient of a glide that covers 63 % of the way in `seconds`.
float glide(float seconds, int rate);
struct BandPass {  // a state-variable filter; band() for the band, low for the low pass
  float low = 0, band_ = 0;
  float band(float in, float f, float damping) {
    low += f * band_;
    const float high = in - low - damping * band_;
    band_ += f * high;
    return band_;
  }
};
float filter_coef(float hz, int rate);  // the state-variable filter's f for a centre frequency

// A piston engine: firing pulses of `cylinders` cylinders in a four-stroke cycle, as a tone
// whose harmonics follow the firing order, and exhaust and intake noise pulsed by the firings.
// Speed and load glide, so a gear change is a quick fall of the note, not a jump.
class EngineSynth : public SoundGenerator {
 public:
  explicit EngineSynth(int cylinders = 4);
  // rpm: crank speed; load: 0 coasting .. 1 full throttle; running: off lets it spin down.
  void set(float rpm, float load, bool running);
  void render(float* out, int frames, int rate) override;
  float firing_hz() const;  // the firing frequency now (what a listener hears as the note)

 private:
  static constexpr int kTable = 2048;
  int cylinders_;
  std::vector<float> soft_, hard_;  // one cycle (two turns) at no load and at full load
  float rpm_target_ = 0, load_target_ = 0, level_target_ = 0;
  Smooth rpm_, load_, level_;
  double phase_ = 0;  // 0..1 over one cycle
  Noise noise_;
  float exhaust_lp_ = 0, intake_lp_ = 0, body1_ = 0, body2_ = 0;
  int firing_ = 0;           // which firing of the cycle sounds now
  float strength_ = 1;       // how strong that firing is: no two burn quite alike
  Smooth strength_glide_{1};
};

// Tyres at the edge of grip: a squeal that wavers in pitch, louder with more slip.
class TyreSynth : public SoundGenerator {
 public:
  void set(float slip, float speed_kmh);  // slip: 0 gripping .. 1 sliding
  void render(float* out, int frames, int rate) override;

 private:
  float slip_target_ = 0, speed_ = 0;
  Smooth amp_, wobble_;
  double phase1_ = 0, phase2_ = 0;
  Noise noise_;
  BandPass hiss_;
};

// Air past the car: filtered noise with gusts, rising in loudness and brightness with speed.
class WindSynth : public SoundGenerator {
 public:
  void set(float speed_kmh);
  void render(float* out, int frames, int rate) override;

 private:
  float speed_target_ = 0;
  Smooth speed_, gust_;
  float gust_target_ = 0;
  int gust_count_ = 0;
  Noise noise_;
  BandPass rush_, roar_;
};

// A clip of `seconds` at `rate` whose samples f(t) gives (clipped to -1..1).
ClipRef make_clip(std::string name, float seconds, const std::function<float(float t)>& f, int rate = 22050);

// One-shot clips.
ClipRef impact(int strength);      // 0 a knock, 1 a bump, 2 a crash
ClipRef relay_click(bool closing);  // the blinker relay: the tick as it closes, the tock as it opens
ClipRef starter();  // the starter motor turning the engine over until it catches

}  // namespace mw::synth
