#pragma once
// The mixer: turns the world's playing voices and generators into mono samples, on the main
// thread, a block at a time. The shell asks it for what the sound card needs each frame; a
// headless recording asks for a frame's worth at the frame clock. It keeps its own playback
// positions, so a clip plays sample by sample however the frames fall: a voice new to it starts
// at its beginning (the model's clock is already up to a frame into it), one that jumped (a
// restarted clip) where the model says, and a one-shot the model has already seen end plays
// to its own end unless its source was stopped.
#include <memory>
#include <vector>

#include "platform/audio/audio.h"

namespace mw {

struct MixVoice {
  const void* source = nullptr;  // identity: source, clip and the how-many-th voice of that clip
  int nth = 0;
  ClipRef clip;
  double position = 0;  // seconds
  float volume = 1, pitch = 1;
  bool loop = false;
  int stops = 0;  // the source's stop count when it was taken
};

// Adds the voices into out (mono, `frames` samples at `rate`) scaled by `gain`, advancing their
// positions; voices that reach their end are removed. Nothing is clipped.
void add_voices(std::vector<MixVoice>& voices, float* out, int frames, int rate, float gain);
// The same, then the samples clipped to -1..1.
void mix_voices(std::vector<MixVoice>& voices, float* out, int frames, int rate, float global_volume);

class Mixer {
 public:
  static constexpr int kRate = 44100;  // the rate of a recording without a sound card
  static constexpr float kKnee = 0.8f;  // above it the output is rounded off towards 1

  // The next `frames` samples at `rate` of what `audio` plays now, at its global volume times
  // the master volume (the volume glides over the block, so a mute or a turn of the volume
  // never clicks), within -1..1. Recorded when `audio` records.
  const std::vector<float>& mix(AudioSystem& audio, int frames, int rate);
  // The frame clock: as many samples as `seconds` hold, fractions carried to the next call.
  const std::vector<float>& mix_for(AudioSystem& audio, double seconds, int rate = kRate);

  // The player's volume, 0..1 (1 at first), over everything the mixer plays; the global
  // volume (the sound setting, a pause) mutes on top of it.
  float master_volume() const { return master_; }
  void set_master_volume(float v);

 private:
  void sync(const AudioSystem& audio);
  struct Generated {
    std::shared_ptr<SoundGenerator> generator;
    float target = 0, gain = 0;  // the source's volume now, and where the last block ended
  };
  std::vector<MixVoice> playing_;
  std::vector<Generated> generated_;
  std::vector<float> block_, scratch_;
  float master_ = 1;
  float volume_ = -1;  // the volume the last block ended on; -1 before the first
  double carry_ = 0;
};

}  // namespace mw
