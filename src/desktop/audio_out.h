#pragma once
// The sound card side of the audio model: a small mixer fed from the world's audio sources.
// The main thread copies the playing voices into a snapshot under a lock once per frame; the
// SDL audio callback mixes from its own copy, keeping its own playback positions so sound
// stays smooth between frames. With SDL_AUDIODRIVER=dummy it runs silent.
#include <cstdint>
#include <mutex>
#include <vector>

#include "platform/audio/audio.h"
#include "platform/core/result.h"

namespace mw {

struct MixVoice {
  const void* source = nullptr;  // identity: source, clip and the how-many-th voice of that clip
  int nth = 0;
  ClipRef clip;
  double position = 0;  // seconds
  float volume = 1, pitch = 1;
  bool loop = false;
};

// Adds the voices into out (mono, `frames` samples at `rate`), advancing their positions; voices
// that reach their end are removed. Samples are clipped to -1..1.
void mix_voices(std::vector<MixVoice>& voices, float* out, int frames, int rate, float global_volume);

class AudioOut {
 public:
  AudioOut() = default;
  ~AudioOut();
  AudioOut(const AudioOut&) = delete;
  AudioOut& operator=(const AudioOut&) = delete;

  Status open();
  bool is_open() const { return device_ != 0; }
  // Main thread, once per frame: hands the current voices and volume to the callback.
  void sync(const AudioSystem& audio);

 private:
  static void callback(void* self, std::uint8_t* stream, int len);
  std::uint32_t device_ = 0;
  int rate_ = 44100;
  std::mutex mutex_;
  std::vector<MixVoice> pending_;
  bool have_pending_ = false;
  float pending_volume_ = 1;
  // Owned by the callback thread.
  std::vector<MixVoice> playing_;
  float volume_ = 1;
};

}  // namespace mw
