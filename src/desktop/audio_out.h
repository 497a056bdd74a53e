#pragma once
// The sound card side: what the world's mixer makes each frame is queued to an SDL audio device
// (SDL's own callback plays the queue; no thread of ours). The queue is kept a little ahead of
// the frame clock, more when frames are slow, so a late frame does not leave a gap. With
// SDL_AUDIODRIVER=dummy it runs silent; without a device, a recording still follows the frames.
#include <cstdint>

#include "platform/audio/audio.h"
#include "platform/core/result.h"

namespace mw {

// How many samples to mix now so the queue holds `lead` seconds: what the queue lacks.
int samples_to_queue(int queued, double lead, int rate);
// The lead for frames of `frame_seconds`: two frames, within 50 to 250 ms.
double queue_lead(double frame_seconds);

class AudioOut {
 public:
  AudioOut() = default;
  ~AudioOut();
  AudioOut(const AudioOut&) = delete;
  AudioOut& operator=(const AudioOut&) = delete;

  Status open();
  bool is_open() const { return device_ != 0; }
  // Main thread, once per frame: mixes what plays now and queues it.
  void play(AudioSystem& audio, double frame_seconds);

 private:
  std::uint32_t device_ = 0;
  int rate_ = 44100;
};

}  // namespace mw
