#pragma once
// The audio model: clips, sources on scene objects, one-shot play mixed over what is playing,
// and the global volume. The desktop shell mixes the playing voices to the sound card; headless
// runs and tests read the same state.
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

  // Restarts the source's own clip.
  void play();
  void stop();  // stops the clip and every one-shot of this source
  // Mixes the clip in without interrupting what already plays.
  void play_one_shot(ClipRef c, float volume_scale = 1);
  bool is_playing() const { return main_.has_value(); }
  std::vector<Voice> voices() const;

  void on_enable() override;
  void on_disable() override;
  void update() override;  // advances the voices in real time

 private:
  std::optional<Voice> main_;
  std::vector<Voice> one_shots_;
};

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

 private:
  float global_volume_ = 1;
  std::vector<AudioSource*> sources_;
  std::vector<std::string> played_;
};

// The audio system of a world, created on first use. A source reaches its own through its
// object, so two worlds in one process (tests, benches) never share one.
AudioSystem& audio(World& world);

}  // namespace mw
