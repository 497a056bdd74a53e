/*
 * Holds the game-side model of what is playing: each source keeps its voices and moves their
 * positions on once a frame, while the world's audio service keeps the list of enabled sources,
 * the log of started clips and the recording. No samples are made here. The mixer reads the
 * sources through voices() and stops(), and hands each finished block back to record().
 */
#include "platform/audio/audio.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/mixer.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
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
void AudioSystem::remove(AudioSource* s) {
  std::erase(sources_, s);
  // A disabled source must not stay behind as a dangling pointer for click(). Enabling it again
  // does not restore it; set_interface() has to be called anew.
  if (interface_ == s) interface_ = nullptr;
}

void AudioSystem::set_interface(AudioSource* source, ClipRef click) {
  interface_ = source;
  click_ = std::move(click);
}

void AudioSystem::click() {
  if (interface_ && click_) interface_->play_one_shot(click_);
}

Mixer& AudioSystem::mixer() {
  if (!mixer_) mixer_ = std::make_shared<Mixer>();
  return *mixer_;
}

void AudioSystem::start_recording(double max_seconds) {
  recording_ = true;
  max_record_seconds_ = max_seconds;
  recorded_.clear();
  recorded_rate_ = 0;
}

void AudioSystem::record(const float* samples, int frames, int rate) {
  if (!recording_ || frames <= 0) return;
  if (recorded_rate_ == 0) recorded_rate_ = rate;
  if (rate != recorded_rate_) return;  // one file, one rate
  const auto cap = static_cast<std::size_t>(max_record_seconds_ * rate);
  if (recorded_.size() >= cap) return;
  const std::size_t n = std::min(cap - recorded_.size(), static_cast<std::size_t>(frames));
  for (std::size_t i = 0; i < n; ++i)
    recorded_.push_back(static_cast<std::int16_t>(std::lround(std::clamp(samples[i], -1.0f, 1.0f) * 32767.0f)));
  // Reached once at most, since later calls return at the size check above.
  if (recorded_.size() == cap) log::warn("audio", "the recording is full; the rest of the run is not in it");
}

void AudioSource::play() {
  if (generator) {
    generating_ = true;
    return;
  }
  if (!clip) return;
  // Without this the mixer would take the old voice for one that ended naturally and play its tail
  // under the restarted clip.
  if (main_) ++stops_;  // a restart cuts the clip short
  main_ = Voice{clip, volume, pitch, 0, loop};
  audio(world()).played().push_back(clip->name);
}

void AudioSource::stop() {
  ++stops_;
  generating_ = false;
  main_.reset();
  one_shots_.clear();
}

void AudioSource::play_one_shot(ClipRef c, float volume_scale) {
  if (!c) return;
  // Volume and pitch are fixed here for the life of the one-shot.
  one_shots_.push_back(Voice{c, volume * volume_scale, pitch, 0, false});
  audio(world()).played().push_back(c->name);
}

std::vector<Voice> AudioSource::voices() const {
  std::vector<Voice> out;
  if (mute) return out;
  if (main_) {
    Voice v = *main_;
    // The source's own clip follows later changes to volume and pitch, whereas its loop flag stays
    // as play() found it.
    v.volume = volume;
    v.pitch = pitch;
    out.push_back(v);
  }
  out.insert(out.end(), one_shots_.begin(), one_shots_.end());
  return out;
}

void AudioSource::on_enable() {
  audio(world()).add(this);
  // The first enable comes as the component is added, before its clip is set: start() plays.
  if (play_on_awake && started_) play();
}

void AudioSource::start() {
  started_ = true;
  if (play_on_awake && !is_playing()) play();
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
    // A 2 s loop that reaches 2.1 wraps to 0.1, keeping the overshoot. The length check keeps fmod
    // from dividing by zero.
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
