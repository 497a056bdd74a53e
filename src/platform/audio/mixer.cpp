/*
 * Turns the sources' voices and generators into one mono block per call. mix() first matches its
 * own voice list to the sources, then adds clips and generators, ramps the volume, rounds off
 * peaks and passes the block to the recording. The list persists between calls because positions
 * here advance per sample, while the sources advance per frame. mix_for() converts elapsed time
 * into a frame count for mix().
 */
#include "platform/audio/mixer.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace mw {

void add_voices(std::vector<MixVoice>& voices, float* out, int frames, int rate, float gain) {
  const double dt = 1.0 / rate;
  for (auto& v : voices) {
    if (!v.clip || v.clip->samples.empty()) continue;
    if (!(v.pitch > 0) || !(v.position >= 0)) continue;  // a bad pitch or position (NaN too) stays silent
    const auto& s = v.clip->samples;
    const double len = v.clip->length();
    const double sr = v.clip->sample_rate;
    const float g = v.volume * gain;
    for (int i = 0; i < frames; ++i) {
      if (v.position >= len) {
        if (!v.loop) break;
        v.position = std::fmod(v.position, len);
      }
      // Linear interpolation between neighbouring samples: an index of 10.25 gives three quarters
      // of sample 10 and one quarter of sample 11. At the end a loop blends into sample 0, and
      // other clips repeat their last sample.
      double idx = v.position * sr;
      // Rounding can put the read point on the very end of the clip: keep both taps inside.
      auto i0 = std::min(static_cast<std::size_t>(idx), s.size() - 1);
      std::size_t i1 = i0 + 1 < s.size() ? i0 + 1 : (v.loop ? 0 : i0);
      float frac = std::clamp(static_cast<float>(idx - static_cast<double>(i0)), 0.0f, 1.0f);
      out[i] += (s[i0] * (1 - frac) + s[i1] * frac) * g;
      v.position += dt * v.pitch;
    }
  }
  std::erase_if(voices, [](const MixVoice& v) { return !v.clip || (!v.loop && v.position >= v.clip->length()); });
}

void mix_voices(std::vector<MixVoice>& voices, float* out, int frames, int rate, float global_volume) {
  add_voices(voices, out, frames, rate, global_volume);
  // A hard limit, unlike the soft one in Mixer::mix().
  for (int i = 0; i < frames; ++i) out[i] = std::clamp(out[i], -1.0f, 1.0f);
}

void Mixer::sync(const AudioSystem& audio) {
  std::vector<MixVoice> next;
  std::vector<Generated> gens;
  for (const AudioSource* src : audio.sources()) {
    std::map<const AudioClip*, int> count;
    // The running count per clip tells overlapping copies of one clip on the same source apart
    // when they are matched below.
    for (const Voice& v : src->voices())
      next.push_back({src, count[v.clip.get()]++, v.clip, v.position, v.volume, v.pitch, v.loop, src->stops()});
    if (SoundGenerator* g = src->playing_generator()) {
      // A generator not heard in the previous block starts at gain 0 and fades in over this one.
      Generated e{src->generator, std::max(src->volume, 0.0f), 0};
      for (const auto& old : generated_)
        if (old.generator.get() == g) e.gain = old.gain;
      gens.push_back(std::move(e));
    }
  }
  // The model's clock runs a frame at a time; ours sample by sample. A small difference is
  // ours being ahead or behind by a block: keep ours. A large one is a jump.
  std::vector<bool> kept(playing_.size(), false);
  for (auto& v : next) {
    bool found = false;
    for (std::size_t i = 0; i < playing_.size() && !found; ++i) {
      const auto& p = playing_[i];
      if (!kept[i] && p.source == v.source && p.clip == v.clip && p.nth == v.nth && std::abs(p.position - v.position) < 0.25) {
        v.position = p.position;
        kept[i] = found = true;
      }
    }
    // The source may have moved on a frame before the mixer first sees the voice: one found at
    // 0.016 s starts from 0, so its attack is not cut off.
    if (!found && v.position < 0.1) v.position = 0;
  }
  for (std::size_t i = 0; i < playing_.size(); ++i) {
    const auto& p = playing_[i];
    // A one-shot or clip the source has already finished may still have samples left here, so it
    // plays on to its end. A loop has no end and is dropped at once.
    if (kept[i] || p.loop) continue;
    const auto& live = audio.sources();
    // The stored pointer may outlive its source, so it is looked up among the live ones before it
    // is dereferenced.
    const auto it = std::find_if(live.begin(), live.end(), [&](const AudioSource* s) { return s == p.source; });
    if (it != live.end() && (*it)->stops() == p.stops && !(*it)->mute) next.push_back(p);
  }
  playing_ = std::move(next);
  generated_ = std::move(gens);
}

const std::vector<float>& Mixer::mix(AudioSystem& audio, int frames, int rate) {
  frames = std::max(frames, 0);
  sync(audio);
  block_.assign(static_cast<std::size_t>(frames), 0.0f);
  // Returns before the ramps below, which divide by the frame count.
  if (frames == 0) return block_;
  add_voices(playing_, block_.data(), frames, rate, 1.0f);
  scratch_.resize(block_.size());
  const float n = static_cast<float>(frames);
  for (auto& g : generated_) {
    std::fill(scratch_.begin(), scratch_.end(), 0.0f);
    g.generator->render(scratch_.data(), frames, rate);
    for (int i = 0; i < frames; ++i) {
      // Counting from i + 1 lands the last sample exactly on the target: 0 to 1 over four frames
      // gives 0.25, 0.5, 0.75, 1. A sudden step would click.
      const float gain = g.gain + (g.target - g.gain) * (static_cast<float>(i) + 1) / n;
      block_[static_cast<std::size_t>(i)] += scratch_[static_cast<std::size_t>(i)] * gain;
    }
    g.gain = g.target;
  }
  // A negative volume_ means there is no earlier level to ramp from, so the block starts at its
  // target.
  const float to = audio.global_volume() * master_, from = volume_ < 0 ? to : volume_;
  for (int i = 0; i < frames; ++i) {
    const float v = from + (to - from) * (static_cast<float>(i) + 1) / n;
    auto& s = block_[static_cast<std::size_t>(i)];
    s *= v;
    // Cues that land together round off softly above 0.8 instead of clipping hard at 1.
    if (const float a = std::abs(s); a > kKnee) s = std::copysign(kKnee + (1 - kKnee) * std::tanh((a - kKnee) / (1 - kKnee)), s);
  }
  volume_ = to;
  audio.record(block_.data(), frames, rate);
  return block_;
}

void Mixer::set_master_volume(float v) { master_ = std::clamp(v, 0.0f, 1.0f); }

const std::vector<float>& Mixer::mix_for(AudioSystem& audio, double seconds, int rate) {
  // The fraction of a frame is carried over so that rounding never drifts: 1/64 s at 44100 Hz is
  // 689.0625 frames, giving 689 per call and 690 on every sixteenth.
  carry_ += std::max(seconds, 0.0) * rate;
  const double whole = std::floor(carry_);
  carry_ -= whole;
  return mix(audio, static_cast<int>(whole), rate);
}

}  // namespace mw
