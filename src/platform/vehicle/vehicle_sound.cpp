#include "platform/vehicle/vehicle_sound.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/audio.h"
#include "platform/core/game_object.h"
#include "platform/core/world.h"
#include "platform/physics/physics.h"
#include "platform/vehicle/vehicle.h"

namespace mw {

EngineNote engine_note(const VehicleController& car) {
  EngineNote n;
  if (!car.engine_running()) return n;
  const DashboardReadout d = car.dashboard();
  const float v = std::abs(car.forward_speed_kmh());
  const float span = std::max(car.max_speed(), 5.0f) / 5.0f;
  n.gear = std::min(static_cast<int>(v / span), 4);
  const float in_gear = v / (static_cast<float>(n.gear + 1) * span);  // the top of each gear at the redline
  const float pedal = d.reverse ? std::abs(car.throttle_input) : std::max(car.throttle_input, 0.0f);
  const float still = 1 - std::clamp(v / 12.0f, 0.0f, 1.0f);  // the clutch lets the engine rev off the line
  n.rpm = VehicleSound::kIdleRpm + (VehicleSound::kRedlineRpm - VehicleSound::kIdleRpm) * std::min(in_gear, 1.05f) +
          pedal * still * 1800;
  n.load = std::clamp(pedal, 0.0f, 1.0f);
  return n;
}

AudioSource* VehicleSound::source(std::shared_ptr<SoundGenerator> g, float volume) {
  auto& s = game_object().add_component<AudioSource>();
  s.generator = std::move(g);
  s.volume = volume;
  s.play();
  return &s;
}

void VehicleSound::on_create() {
  source(engine_, engine_volume);
  source(tyres_, tyre_volume);
  source(wind_, wind_volume);
  effects_ = &game_object().add_component<AudioSource>();
  effects_->volume = effects_volume;
}

void VehicleSound::update() {
  auto* car = game_object().get_component<VehicleController>();
  if (!car) return;
  EngineNote note = engine_note(*car);
  if (note.gear != gear_) {
    if (note.gear > gear_) shift_left_ = 0.18f;  // off the pedal while the next gear goes in
    gear_ = note.gear;
  }
  if (shift_left_ > 0) {
    shift_left_ -= time().unscaled_delta_time;
    note.load *= 0.2f;
  }
  engine_->set(note.rpm, note.load, car->engine_running());
  float slip = 0;
  for (const VehicleWheel* w : car->wheels()) slip = std::max(slip, w->slip);
  tyres_->set(slip, car->speed_kmh());
  wind_->set(car->speed_kmh());
  // The relay closes as the lamps light and opens as they go out.
  if (const VehicleLights* lights = car->lights()) {
    const bool lit = lights->left_lamp_lit() || lights->right_lamp_lit();
    if (lit != lamp_lit_ && effects_) effects_->play_one_shot(synth::relay_click(lit), 0.8f);
    lamp_lit_ = lit;
  }
}

void VehicleSound::on_collision_enter(const Collision& hit) {
  const float v = hit.relative_speed;  // metres per second
  if (v < 1.5f || !effects_) return;
  const int strength = v < 4 ? 0 : v < 9 ? 1 : 2;
  effects_->play_one_shot(synth::impact(strength), std::clamp(v / 12.0f, 0.3f, 1.0f));
}

VehicleSound& attach_vehicle_sound(VehicleController& car) {
  if (auto* s = car.game_object().get_component<VehicleSound>()) return *s;
  return car.game_object().add_component<VehicleSound>();
}

}  // namespace mw
