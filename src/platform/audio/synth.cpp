/*
 * Each generator works in two steps: set() stores targets, and render() glides its state towards
 * them sample by sample and adds the result into out, so several sources can share one buffer.
 * Phases, filters and noise carry over between calls, which keeps the sound continuous across
 * block borders. A generator with nothing left to sound returns early and leaves out untouched.
 * The one-shots are computed through make_clip on first use and shared from then on.
 */
#include "platform/audio/synth.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "platform/core/math.h"

namespace mw::synth {

namespace {
constexpr float kTwoPi = 2 * kPi;
float sine(float hz, float t) { return std::sin(kTwoPi * hz * t); }
}  // namespace

// For 0.07 s at 44100 Hz the way is spread over 3087 steps, a coefficient of about 0.00032. The
// floor of 1e-4 s keeps a zero time from dividing by zero.
float glide(float seconds, int rate) { return 1.0f - std::exp(-1.0f / (std::max(seconds, 1e-4f) * static_cast<float>(rate))); }

// At the cap the sine is that of 30 degrees, so the coefficient never exceeds 1.
float filter_coef(float hz, int rate) {
  // Past a sixth of the rate the filter turns unstable: hold it there.
  return 2.0f * std::sin(kPi * std::min(hz, static_cast<float>(rate) / 6.0f) / static_cast<float>(rate));
}

// Calls f once per sample in rising order of t, which the stateful lambdas below rely on for their
// noise and filters. The length is cut to whole samples: 0.15 s at 22050 Hz is 3307.5, so 3307.
ClipRef make_clip(std::string name, float seconds, const std::function<float(float t)>& f, int rate) {
  auto c = std::make_shared<AudioClip>();
  c->name = std::move(name);
  c->sample_rate = rate;
  const auto n = static_cast<std::size_t>(seconds * static_cast<float>(rate));
  c->samples.resize(n);
  for (std::size_t i = 0; i < n; ++i)
    c->samples[i] = std::clamp(f(static_cast<float>(i) / static_cast<float>(rate)), -1.0f, 1.0f);
  return c;
}

// ------------------------------------------------------------------ engine

EngineSynth::EngineSynth(int cylinders) : cylinders_(std::max(cylinders, 1)) {
  soft_.assign(kTable, 0.0f);
  hard_.assign(kTable, 0.0f);
  // A fixed seed, so engines with equal cylinder counts get identical tables.
  Noise pick;
  // Harmonics of the four-stroke cycle (two turns of the crank). Every cylinders-th one is a
  // firing order and carries the note; the others come from cylinders that do not fire quite
  // alike, and the second (once per turn) gives the burble. Load brings the upper ones up.
  for (int n = 1; n <= 48; ++n) {
    const bool firing = n % cylinders_ == 0;
    // With 4 cylinders, harmonic 8 is the second firing order (k = 2): 0.33 in the soft table but
    // 0.55 in the hard one.
    const float k = static_cast<float>(std::max(n / cylinders_, 1));
    const float fn = static_cast<float>(n);
    float soft = firing ? 1.0f / std::pow(k, 1.6f) : 0.09f / (1 + fn * 0.15f);
    float hard = firing ? 1.0f / std::pow(k, 0.85f) : 0.2f / (1 + fn * 0.08f);
    if (n == 2) soft += 0.22f, hard += 0.3f;
    // One random phase in 0..2 pi per harmonic, shared by both tables; render() blends them, and
    // differing phases would make harmonics cancel at part load.
    const float ph = (pick.next() + 1) * kPi;
    for (int i = 0; i < kTable; ++i) {
      const float x = kTwoPi * fn * static_cast<float>(i) / kTable + ph;
      soft_[static_cast<std::size_t>(i)] += soft * std::sin(x);
      hard_[static_cast<std::size_t>(i)] += hard * std::sin(x);
    }
  }
  // Each table is scaled to a peak of 1 on its own, so a blend of the two stays within -1..1 too.
  for (auto* t : {&soft_, &hard_}) {
    float peak = 1e-6f;
    for (float v : *t) peak = std::max(peak, std::abs(v));
    for (float& v : *t) v /= peak;
  }
}

void EngineSynth::set(float rpm, float load, bool running) {
  rpm_target_ = running ? std::clamp(rpm, 0.0f, 12000.0f) : 0.0f;
  load_target_ = running ? std::clamp(load, 0.0f, 1.0f) : 0.0f;
  level_target_ = running ? 1.0f : 0.0f;
}

// Follows the gliding speed, not the target. Each cylinder fires once in two turns, so 3000 rpm
// with 4 cylinders gives 100 Hz.
float EngineSynth::firing_hz() const { return rpm_.value / 120.0f * static_cast<float>(cylinders_); }

void EngineSynth::render(float* out, int frames, int rate) {
  // A stopped engine keeps sounding until its level has faded, about 1.1 s from full. Only then is
  // the work skipped, and the speed is set to its target of 0 so the next start rises from rest.
  if (level_target_ == 0 && level_.value < 1e-4f) {
    level_.value = 0;
    rpm_.value = rpm_target_;
    return;
  }
  const float fr = static_cast<float>(rate);
  // A running engine follows the pedal quickly; a stopped one winds down.
  const float a_rpm = glide(level_target_ > 0 ? 0.07f : 0.35f, rate), a_load = glide(0.05f, rate), a_level = glide(0.12f, rate);
  const float a_burn = glide(0.004f, rate);
  // Filter settings from the state at the block's start: they move slowly enough.
  const float rpm0 = rpm_.value, load0 = load_.value;
  // One-pole low passes whose cutoffs open with speed and load: at 3000 rpm and half load the
  // exhaust passes up to about 1060 Hz and the body up to 2850 Hz.
  const float c_ex = 1 - std::exp(-kTwoPi * (250 + rpm0 * 0.12f + load0 * 900) / fr);
  const float c_in = 1 - std::exp(-kTwoPi * 2500 / fr);
  const float c_body = 1 - std::exp(-kTwoPi * (600 + 2400 * load0 + rpm0 * 0.35f) / fr);
  const float cyl = static_cast<float>(cylinders_);
  for (int i = 0; i < frames; ++i) {
    const float rpm = rpm_.step(rpm_target_, a_rpm);
    const float load = load_.step(load_target_, a_load);
    const float level = level_.step(level_target_, a_level);
    // The phase counts whole cycles of two turns, hence 120: 3000 rpm is 25 cycles a second.
    // Adding up steps keeps the wave unbroken while the speed changes.
    phase_ += static_cast<double>(rpm) / 120.0 / rate;
    if (phase_ >= 1) phase_ -= std::floor(phase_);
    const double at = phase_ * kTable;
    // The last entry interpolates towards entry 0, which closes the loop.
    const auto i0 = static_cast<std::size_t>(at) % kTable, i1 = (i0 + 1) % kTable;
    const float frac = static_cast<float>(at - std::floor(at));
    const float soft = soft_[i0] + (soft_[i1] - soft_[i0]) * frac;
    const float hard = hard_[i0] + (hard_[i1] - hard_[i0]) * frac;
    const float tone = soft + (hard - soft) * load;
    // Each firing opens an exhaust valve: a puff of noise that dies before the next.
    const float fp = static_cast<float>(phase_) * cyl;
    // The whole part of fp is the firing, the fraction how far it has got. A new firing draws a
    // strength of 0.88 to 1.12, and the 4 ms glide below keeps that change from being a step.
    if (static_cast<int>(fp) != firing_) {
      firing_ = static_cast<int>(fp);
      strength_ = 1 + 0.12f * noise_.next();
    }
    const float burn = strength_glide_.step(strength_, a_burn);
    // Falls from 1 to 0 over one firing, to the fourth power: 40 % of the way through it is 0.6,
    // which leaves 0.13.
    float pulse = 1 - (fp - std::floor(fp));
    pulse *= pulse;
    pulse *= pulse;
    const float n = noise_.next();
    exhaust_lp_ += (n - exhaust_lp_) * c_ex;
    intake_lp_ += (n - intake_lp_) * c_in;
    const float exhaust = exhaust_lp_ * pulse * (0.8f + 2.2f * load);
    // Noise minus its own low pass leaves the hiss above 2500 Hz; it is silent at no load and
    // stops growing with speed at 7500 rpm.
    const float intake = (n - intake_lp_) * 0.04f * load * std::min(rpm / 5000.0f, 1.5f);
    const float x = (0.8f * tone + exhaust) * burn + intake;
    // Two equal low passes in a row cut the highs twice as steeply as one.
    body1_ += (x - body1_) * c_body;
    body2_ += (body1_ - body2_) * c_body;
    const float loud = 0.3f * (0.55f + 0.45f * load) * (0.7f + 0.3f * std::min(rpm / 6000.0f, 1.2f));
    out[i] += body2_ * level * loud;
  }
}

// ------------------------------------------------------------------ tyres

void TyreSynth::set(float slip, float speed_kmh) {
  speed_ = std::abs(speed_kmh);
  // Silent up to a slip of 0.2 and full from 0.8, faded in over the first 15 km/h so a standing
  // car makes no squeal. Slip 0.5 at 7.5 km/h gives 0.5 * 0.5 = 0.25.
  slip_target_ = std::clamp((slip - 0.2f) / 0.6f, 0.0f, 1.0f) * std::clamp(speed_ / 15.0f, 0.0f, 1.0f);
}

void TyreSynth::render(float* out, int frames, int rate) {
  if (slip_target_ == 0 && amp_.value < 1e-4f) {
    amp_.value = 0;
    return;
  }
  const float fr = static_cast<float>(rate);
  const float a_amp = glide(0.06f, rate), a_wob = glide(0.03f, rate);
  const float f_hiss = filter_coef(2400, rate);
  for (int i = 0; i < frames; ++i) {
    const float amp = amp_.step(slip_target_, a_amp);
    const float n = noise_.next();
    const float wob = wobble_.step(n, a_wob) * 5.0f;  // a few per cent either way
    const float hz = (760 + 300 * amp + speed_ * 0.8f) * (1 + wob);
    phase1_ += hz / fr;
    // Slightly off a ratio of 3:2, so the two tones drift against each other instead of locking
    // into one fixed wave.
    phase2_ += hz * 1.502f / fr;
    phase1_ -= std::floor(phase1_);
    phase2_ -= std::floor(phase2_);
    const float s = 0.6f * std::sin(kTwoPi * static_cast<float>(phase1_)) + 0.25f * std::sin(kTwoPi * static_cast<float>(phase2_)) +
                    0.35f * hiss_.band(n, f_hiss, 0.5f);
    out[i] += s * amp * 0.28f;
  }
}

// ------------------------------------------------------------------ wind

void WindSynth::set(float speed_kmh) { speed_target_ = std::abs(speed_kmh); }

void WindSynth::render(float* out, int frames, int rate) {
  // Below 1 km/h the squared loudness further down is under 0.00003, so nothing audible is lost by
  // skipping.
  if (speed_target_ < 1 && speed_.value < 1) {
    speed_.value = speed_target_;
    return;
  }
  const float a_speed = glide(0.3f, rate), a_gust = glide(0.7f, rate);
  const float v = speed_.value;
  const float f_rush = filter_coef(300 + v * 5, rate), f_roar = filter_coef(80 + v * 1.2f, rate);
  for (int i = 0; i < frames; ++i) {
    const float spd = speed_.step(speed_target_, a_speed);
    if (++gust_count_ >= rate / 3) {  // a new gust to lean towards a few times a second
      gust_count_ = 0;
      gust_target_ = 0.35f * noise_.next();
    }
    // The gain leans towards 0.65..1.35. With a 0.7 s glide and a new target every third of a
    // second it covers only about 38 % of the way each time, so gusts swell without steps.
    const float gust = 1 + gust_.step(gust_target_, a_gust);
    // Grows with the square of the speed up to 130 km/h: 65 km/h gives a quarter of the full 0.5.
    const float loud = std::min(1.0f, (spd / 130) * (spd / 130)) * 0.5f;
    const float n = noise_.next();
    const float s = 0.5f * rush_.band(n, f_rush, 1.2f) + 1.2f * roar_.band(n, f_roar, 0.9f);
    out[i] += s * loud * gust;
  }
}

// ------------------------------------------------------------------ one-shots

ClipRef impact(int strength) {
  // The first call builds all three clips, whichever strength is asked for. The decay rates suit
  // the lengths: each clip has faded to under 1 % at its end, so it stops without a click.
  static const ClipRef clips[3] = {
      make_clip("impact knock", 0.15f,
                [n = Noise{}, lp = 0.0f](float t) mutable {
                  lp += (n.next() - lp) * 0.3f;
                  return 0.7f * std::exp(-t * 45) * sine(190, t) + 0.5f * std::exp(-t * 90) * lp;
                }),
      make_clip("impact bump", 0.45f,
                [n = Noise{}, lp = 0.0f](float t) mutable {
                  lp += (n.next() - lp) * 0.15f;
                  return 0.8f * std::exp(-t * 12) * (sine(68, t) + 0.5f * sine(123, t)) + 0.9f * std::exp(-t * 30) * lp;
                }),
      make_clip("impact crash", 1.1f,
                [n = Noise{}, lp = 0.0f, crackle = 0.0f](float t) mutable {
                  const float x = n.next();
                  lp += (x - lp) * 0.35f;
                  // About 1.5 % of the noise samples pass this threshold, and each resets a burst
                  // that halves in some 170 samples, or 8 ms.
                  if (std::abs(x) > 0.985f) crackle = 1;  // glass and panels giving way
                  crackle *= 0.996f;
                  const float thump = std::exp(-t * 9) * (sine(55, t) + 0.6f * sine(97, t));
                  // The partials are not whole multiples of one another, which makes the ring
                  // metallic rather than a musical note.
                  const float metal = std::exp(-t * 7) * (0.3f * sine(523, t) + 0.22f * sine(1187, t) + 0.16f * sine(1811, t) +
                                                          0.1f * sine(2630, t));
                  return 0.7f * thump + 0.5f * metal + 0.7f * std::exp(-t * 5) * lp * (0.4f + crackle);
                }),
  };
  return clips[std::clamp(strength, 0, 2)];
}

ClipRef relay_click(bool closing) {
  auto click = [](const char* name, float ring_hz, float body_hz, float gain) {
    // The filter coefficient is worked out for 22050 Hz, so it holds only while make_clip keeps
    // that default rate.
    return make_clip(
        name, 0.04f,
        [n = Noise{}, bp = BandPass{}, f = filter_coef(ring_hz, 22050), ring_hz, body_hz, gain](float t) mutable {
          const float snap = bp.band(n.next(), f, 0.3f) * std::exp(-t * 700);
          return gain * (snap + 0.5f * std::exp(-t * 250) * sine(body_hz, t) + 0.25f * std::exp(-t * 400) * sine(ring_hz, t));
        });
  };
  static const ClipRef tick = click("relay tick", 3400, 1250, 0.7f), tock = click("relay tock", 1900, 820, 0.55f);
  return closing ? tick : tock;
}

ClipRef starter() {
  // The motor's whine with the pistons' compression strokes slowing it eight times a second,
  // fading as the engine catches and takes over.
  static const ClipRef c = make_clip("starter", 0.55f, [n = Noise{}, lp = 0.0f, ph = 0.0f](float t) mutable {
    const float chug = 0.6f + 0.4f * std::sin(kTwoPi * 8 * t);
    // The pitch moves between 158 and 190 Hz with the chug, so the phase is summed step by step.
    // The divisor must match make_clip's default rate.
    ph += (150 + 40 * chug) / 22050.0f;
    ph -= std::floor(ph);
    lp += (n.next() - lp) * 0.2f;
    // Rises in 17 ms and fades over the last 0.2 s; the 0.55 must equal the clip's length for the
    // fade to end at zero.
    const float env = std::min(1.0f, t * 60) * std::clamp((0.55f - t) / 0.2f, 0.0f, 1.0f);
    return env * chug * (0.35f * std::sin(kTwoPi * ph) + 0.2f * std::sin(2 * kTwoPi * ph) + 0.25f * lp);
  });
  return c;
}

}  // namespace mw::synth
