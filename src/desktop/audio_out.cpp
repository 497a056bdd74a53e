/*
 * Mixes the playing voices into one mono float stream for SDL. Once open has started the device,
 * sync leaves a snapshot of the model's voices under the mutex, and the callback on SDL's audio
 * thread takes it over, then mixes from its own list. A snapshot replaces the whole list, so a
 * voice missing from it stops.
 */
#include "desktop/audio_out.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <tuple>

#include "platform/core/log.h"

namespace mw {

void mix_voices(std::vector<MixVoice>& voices, float* out, int frames, int rate, float global_volume) {
  const double dt = 1.0 / rate;
  for (auto& v : voices) {
    if (!v.clip || v.clip->samples.empty()) continue;
    if (!(v.pitch > 0) || !(v.position >= 0)) continue;  // a bad pitch or position (NaN too) stays silent
    const auto& s = v.clip->samples;
    const double len = v.clip->length();
    const double sr = v.clip->sample_rate;
    for (int i = 0; i < frames; ++i) {
      // A finished one-shot keeps its position at or past the end, which is how the erase below
      // recognises it.
      if (v.position >= len) {
        if (!v.loop) break;
        // The overshoot is kept, so the loop stays in time: in a 2 s clip, 2.003 becomes 0.003.
        v.position = std::fmod(v.position, len);
      }
      double idx = v.position * sr;
      // Rounding can put the read point on the very end of the clip: keep both taps inside.
      auto i0 = std::min(static_cast<std::size_t>(idx), s.size() - 1);
      // The second tap of a loop's last sample is its first one, which joins the ends; a one-shot
      // repeats its last sample.
      std::size_t i1 = i0 + 1 < s.size() ? i0 + 1 : (v.loop ? 0 : i0);
      float frac = std::clamp(static_cast<float>(idx - static_cast<double>(i0)), 0.0f, 1.0f);
      // Linear interpolation: a read point of 10.25 takes 0.75 of sample 10 and 0.25 of sample 11.
      float sample = s[i0] * (1 - frac) + s[i1] * frac;
      out[i] += sample * v.volume * global_volume;
      // Positions are in clip seconds, so pitch 2 runs through the clip twice as fast, and clips
      // of different sample rates share one output rate.
      v.position += dt * v.pitch;
    }
  }
  std::erase_if(voices, [](const MixVoice& v) { return !v.clip || (!v.loop && v.position >= v.clip->length()); });
  // Clipped only after all voices are summed, since a later voice may bring a loud sum back into
  // range.
  for (int i = 0; i < frames; ++i) out[i] = std::clamp(out[i], -1.0f, 1.0f);
}

AudioOut::~AudioOut() {
  // Closing waits for a running callback, so the members it uses are still alive.
  if (device_) SDL_CloseAudioDevice(device_);
}

Status AudioOut::open() {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return Error{std::string("no audio: ") + SDL_GetError()};
  SDL_AudioSpec want{}, have{};
  want.freq = 44100;
  want.format = AUDIO_F32SYS;
  want.channels = 1;
  want.samples = 1024;
  want.callback = &AudioOut::callback;
  want.userdata = this;
  // Only the frequency may differ from the request; SDL converts the rest, so the callback can
  // count on mono floats.
  device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
  if (!device_) return Error{std::string("no audio device: ") + SDL_GetError()};
  // Set while the device is still paused, because the callback reads it without the lock.
  rate_ = have.freq;
  SDL_PauseAudioDevice(device_, 0);
  log::info("audio", "mixing at " + std::to_string(rate_) + " Hz on " + SDL_GetCurrentAudioDriver());
  return {};
}

void AudioOut::sync(const AudioSystem& audio) {
  if (!device_) return;
  // Built before locking, so the mutex is held only for the hand-over.
  std::vector<MixVoice> snap;
  for (const AudioSource* src : audio.sources()) {
    std::map<const AudioClip*, int> count;
    // Numbers the voices of one clip within a source 0, 1, 2 and so on, so the callback can tell
    // them apart.
    for (const Voice& v : src->voices())
      snap.push_back({src, count[v.clip.get()]++, v.clip, v.position, v.volume, v.pitch, v.loop});
  }
  std::lock_guard lock(mutex_);
  pending_ = std::move(snap);
  pending_volume_ = audio.global_volume();
  have_pending_ = true;
}

void AudioOut::callback(void* self_ptr, std::uint8_t* stream, int len) {
  auto* self = static_cast<AudioOut*>(self_ptr);
  {
    // The audio thread must not wait for the main thread. If the lock is taken, it goes on with
    // its old voices and leaves the snapshot for a later callback.
    std::unique_lock lock(self->mutex_, std::try_to_lock);
    if (lock.owns_lock() && self->have_pending_) {
      // Keep our own position for voices that continue (it is ahead of the frame's by up to a
      // buffer); take the model's for new ones and for jumps (a restarted clip).
      std::vector<MixVoice> next = std::move(self->pending_);
      // For example, 1.02 here against 1.00 in the snapshot stays 1.02, while a clip restarted at
      // 0 differs by more than 0.25 and starts again.
      for (auto& v : next)
        for (auto& p : self->playing_)
          if (p.source == v.source && p.clip == v.clip && p.nth == v.nth && std::abs(p.position - v.position) < 0.25)
            v.position = p.position;
      self->playing_ = std::move(next);
      self->volume_ = self->pending_volume_;
      self->have_pending_ = false;
    }
  }
  auto* out = reinterpret_cast<float*>(stream);
  const int frames = len / static_cast<int>(sizeof(float));
  // The mixer adds to the buffer, so it has to start from silence.
  std::fill(out, out + frames, 0.0f);
  mix_voices(self->playing_, out, frames, self->rate_, self->volume_);
}

}  // namespace mw
