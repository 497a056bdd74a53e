/*
 * Feeds the world's mixer to an SDL audio device by queueing samples from the frame loop. open()
 * stores the device and the rate it runs at; play() then measures the queue and mixes only what it
 * lacks. Without a device, play() mixes only for a recording.
 */
#include "desktop/audio_out.h"

#include <SDL.h>

#include <algorithm>
#include <string>

#include "platform/audio/mixer.h"
#include "platform/core/log.h"

namespace mw {

int samples_to_queue(int queued, double lead, int rate) {
  // At 44100 Hz a lead of 0.05 s is 2205 samples, so with 1000 queued it asks for 1205.
  return std::max(0, static_cast<int>(lead * rate) - std::max(queued, 0));
}

double queue_lead(double frame_seconds) { return std::clamp(2 * frame_seconds, 0.05, 0.25); }

AudioOut::~AudioOut() {
  if (device_) SDL_CloseAudioDevice(device_);
}

Status AudioOut::open() {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return Error{std::string("no audio: ") + SDL_GetError()};
  SDL_AudioSpec want{}, have{};
  want.freq = Mixer::kRate;
  want.format = AUDIO_F32SYS;
  want.channels = 1;
  want.samples = 512;
  want.callback = nullptr;  // queued from the main thread
  device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
  if (!device_) return Error{std::string("no audio device: ") + SDL_GetError()};
  // The open call lets SDL pick another frequency, so mixing must use this one.
  rate_ = have.freq;
  SDL_PauseAudioDevice(device_, 0);
  log::info("audio", "mixing at " + std::to_string(rate_) + " Hz on " + SDL_GetCurrentAudioDriver());
  return {};
}

void AudioOut::play(AudioSystem& audio, double frame_seconds) {
  if (!device_) {
    // No sound card: a recording still hears the game at the frame clock.
    if (audio.recording()) audio.mixer().mix_for(audio, frame_seconds);
    return;
  }
  // The sound is mono, so one float is one sample.
  const int queued = static_cast<int>(SDL_GetQueuedAudioSize(device_) / sizeof(float));
  const auto& block = audio.mixer().mix(audio, samples_to_queue(queued, queue_lead(frame_seconds), rate_), rate_);
  if (!block.empty()) SDL_QueueAudio(device_, block.data(), static_cast<std::uint32_t>(block.size() * sizeof(float)));
}

}  // namespace mw
