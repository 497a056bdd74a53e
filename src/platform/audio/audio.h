#pragma once
// The audio model: clips, sources on scene objects, one-shot play mixed over what is playing,
// sounds computed while they play (generators), and the global volume. The world's mixer
// (mixer.h) turns the playing voices into samples on the main thread, once a frame: the desktop
// shell queues them to the sound card, a recording keeps them; tests read the same state.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/component.h"

namespace mw {

struct AudioClip {
  std::string name;
  int sample_rate = 44100;
  std::vector<float> samples;  // mono, -1..1
  float length_seconds = 0;    // when samples are empty (a clip known by name only)
  float length() const {
    return samples.empty() ? length_seconds : static_cast<float>(samples.size()) / static_cast<float>(sample_rate);
  }
};
using ClipRef = std::shared_ptr<const AudioClip>;

// A sound computed as it plays (an engine, the wind): the mixer asks it for each block, so it
// follows its parameters sample by sample and never loops audibly. Main thread only.
class SoundGenerator {
 public:
  virtual ~SoundGenerator() = default;
  // Adds `frames` mono samples at `rate` Hz into out.
  virtual void render(float* out, int frames, int rate) = 0;
};

// One sound being played: a source's own clip or a one-shot.
struct Voice {
  ClipRef clip;
  float volume = 1;
  float pitch = 1;
  double position = 0;  // seconds into the clip
  bool loop = false;
};

class AudioSource : public Component {
 public:
  ClipRef clip;
  float volume = 1;
  float pitch = 1;
  bool loop = false;
  bool play_on_awake = false;
  bool mute = false;
  // When set, play() starts this instead of the clip; the source's volume scales it.
  std::shared_ptr<SoundGenerator> generator;

  // Restarts the source's own clip (or starts its generator).
  void play();
  void stop();  // stops the clip and every one-shot of this source
  // Mixes the clip in without interrupting what already plays.
  void play_one_shot(ClipRef c, float volume_scale = 1);
  bool is_playing() const { return main_.has_value() || generating_; }
  // How many times the source was stopped or its clip restarted: tells the mixer a cut from
  // a natural end.
  int stops() const { return stops_; }
  std::vector<Voice> voices() const;
  // The generator, while it plays and the source is not muted.
  SoundGenerator* playing_generator() const { return generating_ && !mute ? generator.get() : nullptr; }

  void on_enable() override;
  void start() override;  // plays on awake once the fields set after creation are in
  void on_disable() override;
  void update() override;  // advances the voices in real time

 private:
  std::optional<Voice> main_;
  std::vector<Voice> one_shots_;
  bool generating_ = false;
  bool started_ = false;
  int stops_ = 0;
};

class Mixer;

// The world's audio service: the global volume, the live sources, and a record of what was
// started (for tests and the headless log).
class AudioSystem {
 public:
  float global_volume() const { return global_volume_; }
  void set_global_volume(float v);
  void add(AudioSource* s);
  void remove(AudioSource* s);
  const std::vector<AudioSource*>& sources() const { return sources_; }
  std::vector<std::string>& played() { return played_; }

  // Interface sounds: the source they play on (kept by a long-lived object) and the click
  // every pressed button makes. Either missing: no click.
  void set_interface(AudioSource* source, ClipRef click);
  void click();

  // The mixer the shell or a recording drives; made on first use.
  Mixer& mixer();

  // A recording of everything mixed (16-bit mono), for --record-audio and tests. Stops
  // growing at max_seconds.
  void start_recording(double max_seconds = 1800);
  bool recording() const { return recording_; }
  const std::vector<std::int16_t>& recorded() const { return recorded_; }
  int recorded_rate() const { return recorded_rate_; }
  void record(const float* samples, int frames, int rate);

 private:
  float global_volume_ = 1;
  std::vector<AudioSource*> sources_;
  std::vector<std::string> played_;
  AudioSource* interface_ = nullptr;
  ClipRef click_;
  std::shared_ptr<Mixer> mixer_;
  bool recording_ = false;
  double max_record_seconds_ = 0;
  std::vector<std::int16_t> recorded_;
  int recorded_rate_ = 0;
};

// The audio system of a world, created on first use. A source reaches its own through its
// object, so two worlds in one process (tests, benches) never share one.
AudioSystem& audio(World& world);

}  // namespace mw
