/*
 * Tracks what each source plays as voices with a position in seconds. Enabling a source registers
 * it with its world's system, and disabling removes it and silences it. Each update() moves the
 * voices on and drops finished ones, while voices() hands out copies.
 */
#include "platform/audio/audio.h"

#include <algorithm>
#include <cmath>

#include "platform/core/game_object.h"
#include "platform/core/world.h"

namespace mw {

AudioSystem& audio(World& world) {
  if (auto* a = world.service<AudioSystem>()) return *a;
  return world.add_service(std::make_shared<AudioSystem>());
}

void AudioSystem::set_global_volume(float v) { global_volume_ = std::clamp(v, 0.0f, 1.0f); }
void AudioSystem::add(AudioSource* s) {
  if (std::find(sources_.begin(), sources_.end(), s) == sources_.end()) sources_.push_back(s);
}
void AudioSystem::remove(AudioSource* s) { std::erase(sources_, s); }

void AudioSource::play() {
  if (!clip) return;
  main_ = Voice{clip, volume, pitch, 0, loop};
  audio(world()).played().push_back(clip->name);
}

void AudioSource::stop() {
  main_.reset();
  one_shots_.clear();
}

void AudioSource::play_one_shot(ClipRef c, float volume_scale) {
  if (!c) return;
  // The volume is fixed here; later changes to the source do not reach a one-shot.
  one_shots_.push_back(Voice{c, volume * volume_scale, pitch, 0, false});
  audio(world()).played().push_back(c->name);
}

std::vector<Voice> AudioSource::voices() const {
  std::vector<Voice> out;
  if (mute) return out;
  if (main_) {
    Voice v = *main_;
    // The source's own clip follows the current volume instead of the one at play().
    v.volume = volume;
    v.pitch = pitch;
    out.push_back(v);
  }
  out.insert(out.end(), one_shots_.begin(), one_shots_.end());
  return out;
}

void AudioSource::on_enable() {
  audio(world()).add(this);
  if (play_on_awake) play();
}

void AudioSource::on_disable() {
  audio(world()).remove(this);
  stop();
}

void AudioSource::update() {
  const double dt = time().unscaled_delta_time;
  auto advance = [&](Voice& v) {
    v.position += dt * v.pitch;
    double len = v.clip->length();
    if (v.position < len) return true;
    // A looped 2 s clip at 2.5 s goes on from 0.5 s, keeping the overshoot. A clip of no length
    // ends even when looped, as fmod by zero gives NaN.
    if (v.loop && len > 0) {
      v.position = std::fmod(v.position, len);
      return true;
    }
    return false;
  };
  if (main_ && !advance(*main_)) main_.reset();
  std::erase_if(one_shots_, [&](Voice& v) { return !advance(v); });
}

}  // namespace mw
