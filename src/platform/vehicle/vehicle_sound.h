#pragma once
// The player car's sounds: an engine voice that follows the engine's speed and the pedal (and
// the starter as it starts), tyre
// squeal from the wheels' slip, the wind with the road speed, impacts by how hard they hit,
// and the blinker relay ticking with the lamps. All of it synthesised as it plays.
#include <memory>

#include "platform/audio/synth.h"
#include "platform/core/component.h"

namespace mw {

class AudioSource;
class VehicleController;

// The engine speed and load the sound follows, from the road speed and the pedal: a five-speed
// automatic box that changes up early on a light pedal and late on a full one, down as the car
// slows or when the pedal goes down hard at low revs, one gear at a time; the engine revs
// freely while the car barely moves (the clutch slips).
struct EngineNote {
  float rpm = 0;
  float load = 0;  // 0 coasting .. 1 the pedal down
  int gear = 0;    // 0 the first
  bool shifted_up = false;  // in this step
};
class Gearbox {
 public:
  static constexpr float kIdleRpm = 800, kRedlineRpm = 6200;
  static constexpr float kHoldSeconds = 0.6f;  // the least time between two changes
  // kmh: road speed; pedal 0..1; top_kmh: the car's top speed; dt: seconds since the last step.
  EngineNote step(float kmh, float pedal, float top_kmh, float dt);
  static float rpm_in(int gear, float kmh, float top_kmh);

 private:
  int gear_ = 0;
  float held_ = kHoldSeconds;
};

class VehicleSound : public Component {
 public:
  float engine_volume = 1.3f, tyre_volume = 0.8f, wind_volume = 0.7f, effects_volume = 0.9f;

  void on_create() override;
  void update() override;
  void on_collision_enter(const Collision& hit) override;

  const synth::EngineSynth* engine() const { return engine_.get(); }

 private:
  AudioSource* source(std::shared_ptr<SoundGenerator> g, float volume);
  std::shared_ptr<synth::EngineSynth> engine_ = std::make_shared<synth::EngineSynth>(4);
  std::shared_ptr<synth::TyreSynth> tyres_ = std::make_shared<synth::TyreSynth>();
  std::shared_ptr<synth::WindSynth> wind_ = std::make_shared<synth::WindSynth>();
  AudioSource* effects_ = nullptr;
  Gearbox box_;
  float shift_left_ = 0;  // seconds of the gear change still to go (the pedal eases off)
  bool lamp_lit_ = false;
  bool running_ = false;
  double last_impact_at_ = -1;
  int last_strength_ = -1;
};

// Gives the car its sounds (once; the spawner does it for the player's car).
VehicleSound& attach_vehicle_sound(VehicleController& car);

}  // namespace mw
