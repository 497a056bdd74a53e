#include "scenes/clips.h"

#include <array>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/synth.h"
#include "platform/core/game_object.h"
#include "platform/core/math.h"
#include "platform/core/world.h"
#include "scenes/scene_list.h"

namespace mw::clips {

namespace {

constexpr int kRate = 22050;
using synth::make_clip;

float sine(float hz, float t) { return std::sin(2 * kPi * hz * t); }
// Attack and release ramps of a note `len` seconds long.
float envelope(float t, float len, float attack, float release) {
  return std::clamp(std::min(t / attack, (len - t) / release), 0.0f, 1.0f);
}
// A struck bell-like note: partials a bell has, the high ones dying first.
float bell(float hz, float t) {
  if (t < 0) return 0;
  const float a = std::min(1.0f, t * 400);
  return a * (std::exp(-t * 4.5f) * sine(hz, t) + 0.45f * std::exp(-t * 7) * sine(hz * 2.0f, t) +
              0.25f * std::exp(-t * 11) * sine(hz * 2.76f, t) + 0.12f * std::exp(-t * 16) * sine(hz * 5.4f, t));
}
float note_hz(int midi) { return 440.0f * std::pow(2.0f, static_cast<float>(midi - 69) / 12.0f); }

}  // namespace

ClipRef horn() {
  static const ClipRef c = make_clip("horn", 0.8f, [](float t) {
    const float env = envelope(t, 0.8f, 0.02f, 0.05f);
    // Two horns a major third apart, driven hard enough to buzz.
    const float x = sine(370, t) + 0.5f * sine(740, t) + 0.9f * sine(466, t) + 0.45f * sine(932, t);
    return 0.4f * env * std::tanh(1.6f * x);
  });
  return c;
}

ClipRef indicator_click() {
  static const ClipRef c = make_clip("indicator", 0.05f, [n = synth::Noise{}](float t) mutable {
    return std::exp(-t * 220) * (0.38f * sine(2100, t) + 0.18f * n.next()) + 0.22f * std::exp(-t * 90) * sine(640, t);
  });
  return c;
}

ClipRef reward_chime() {
  static const ClipRef c = make_clip("reward", 1.1f, [](float t) {
    return 0.32f * (bell(note_hz(84), t) + 0.9f * bell(note_hz(91), t - 0.12f));  // C6 then G6
  });
  return c;
}

ClipRef warning_buzz() {
  static const ClipRef c = make_clip("warning", 0.55f, [lp = 0.0f](float t) mutable {
    const bool on = t < 0.2f || (t > 0.28f && t < 0.5f);
    const float u = t < 0.24f ? t : t - 0.28f;
    const float env = on ? envelope(u, 0.21f, 0.01f, 0.03f) : 0.0f;
    // Two saws a semitone apart, rough and low, softened a little.
    const float saw = 2 * std::fmod(146.8f * t, 1.0f) - 1 + 2 * std::fmod(155.6f * t, 1.0f) - 1;
    lp += (saw - lp) * 0.35f;
    return 0.3f * env * lp;
  });
  return c;
}

ClipRef checkpoint_ding() {
  static const ClipRef c = make_clip("pick", 0.7f, [](float t) { return 0.35f * bell(note_hz(88), t); });  // E6
  return c;
}

ClipRef ui_click() {
  static const ClipRef c = make_clip("click", 0.03f, [](float t) {
    return 0.6f * std::exp(-t * 260) * sine(1500, t) + 0.3f * std::exp(-t * 500) * sine(3200, t);
  });
  return c;
}

ClipRef menu_music() {
  static const ClipRef c = [] {
    // Four bars at 96 beats a minute over C, A minor, F and G: a soft pad, a plucked bass on
    // the first and third beats and an arpeggio in eighths. Tails that run past the end are
    // folded onto the start, so the loop has no seam.
    constexpr float kBeat = 60.0f / 96.0f;
    constexpr int kBars = 4;
    const std::array<std::array<int, 3>, kBars> chords{{{60, 64, 67}, {57, 60, 64}, {53, 57, 60}, {55, 59, 62}}};
    const auto total = static_cast<std::size_t>(kBars * 4 * kBeat * kRate);
    std::vector<float> buf(total, 0.0f);
    auto add = [&](float start, float len, const std::function<float(float)>& f) {
      const auto from = static_cast<std::size_t>(start * kRate), n = static_cast<std::size_t>(len * kRate);
      for (std::size_t i = 0; i < n; ++i) buf[(from + i) % total] += f(static_cast<float>(i) / kRate);
    };
    for (int bar = 0; bar < kBars; ++bar) {
      const float t0 = static_cast<float>(bar) * 4 * kBeat;
      const auto& ch = chords[static_cast<std::size_t>(bar)];
      for (int m : ch) {
        const float hz = note_hz(m);
        add(t0, 4 * kBeat + 0.6f, [hz](float t) {
          const float env = envelope(t, 4 * kBeat + 0.6f, 0.4f, 0.9f);
          return 0.07f * env * (sine(hz, t) + 0.3f * sine(hz * 2.003f, t) + 0.15f * sine(hz * 0.998f * 3, t));
        });
      }
      for (int beat : {0, 2}) {
        const float hz = note_hz(ch[0] - 24);
        add(t0 + static_cast<float>(beat) * kBeat, 1.2f,
            [hz](float t) { return 0.22f * std::exp(-t * 3.5f) * std::min(1.0f, t * 300) * (sine(hz, t) + 0.35f * sine(hz * 2, t)); });
      }
      const std::array<int, 8> order{0, 1, 2, 1, 0, 2, 1, 2};
      for (std::size_t k = 0; k < order.size(); ++k) {
        const float hz = note_hz(ch[order[k]] + 12);
        add(t0 + static_cast<float>(k) * kBeat / 2, 0.8f, [hz](float t) { return 0.09f * bell(hz, t); });
      }
    }
    auto clip = std::make_shared<AudioClip>();
    clip->name = "music";
    clip->sample_rate = kRate;
    clip->samples = std::move(buf);
    for (float& s : clip->samples) s = std::clamp(s, -1.0f, 1.0f);
    return ClipRef(clip);
  }();
  return c;
}

void InterfaceSounds::on_create() {
  clicks_ = &game_object().add_component<AudioSource>();
  clicks_->volume = click_volume;
  music_ = &game_object().add_component<AudioSource>();
  music_->loop = true;
  music_->volume = music_volume;
  audio(world()).set_interface(clicks_, ui_click());
}

void InterfaceSounds::update() {
  if (!music_) return;
  const bool menu = world().active_scene() == kMenuScene;
  if (menu && !music_->is_playing()) {
    if (!music_->clip) music_->clip = menu_music();  // made when first heard: a run that opens on a level never is
    music_->play();
  }
  if (!menu && music_->is_playing()) music_->stop();
}

void InterfaceSounds::on_disable() { audio(world()).set_interface(nullptr, nullptr); }

void install_interface_sounds(World& world) {
  auto& o = world.create_object("InterfaceSounds");
  o.dont_destroy_on_load();
  o.add_component<InterfaceSounds>();
}

}  // namespace mw::clips
