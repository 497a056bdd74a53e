#include "platform/vehicle/vehicle_sound.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/audio.h"
#include "platform/core/game_object.h"
#include "platform/core/world.h"
#include "platform/physics/physics.h"
#include "platform/vehicle/vehicle.h"

namespace mw {

namespace {
// Where each gear runs out of revs, as parts of the top speed.
constexpr float kGearTop[5] = {0.22f, 0.4f, 0.6f, 0.8f, 1.05f};
}  // namespace

float Gearbox::rpm_in(int gear, float kmh, float top_kmh) {
  const float top = kGearTop[std::clamp(gear, 0, 4)] * std::max(top_kmh, 10.0f);
  return kIdleRpm + (kRedlineRpm - kIdleRpm) * std::abs(kmh) / top;
}

EngineNote Gearbox::step(float kmh, float pedal, float top_kmh, float dt) {
  EngineNote n;
  pedal = std::clamp(pedal, 0.0f, 1.0f);
  held_ += std::max(dt, 0.0f);
  const float up_at = 2600 + 3000 * pedal, now = rpm_in(gear_, kmh, top_kmh);
  // Past the redline it changes up at once; otherwise it waits for the last change to settle.
  if (gear_ < 4 && now > up_at && (held_ >= kHoldSeconds || now > kRedlineRpm)) {
    ++gear_;
    held_ = 0;
    n.shifted_up = true;
  } else if (gear_ > 0 && held_ >= kHoldSeconds &&
             (now < 1300 || (pedal > 0.85f && rpm_in(gear_ - 1, kmh, top_kmh) < 5000))) {
    --gear_;
    held_ = 0;
  }
  const float still = 1 - std::clamp(std::abs(kmh) / 12.0f, 0.0f, 1.0f);
  n.gear = gear_;
  n.rpm = std::min(rpm_in(gear_, kmh, top_kmh), kRedlineRpm * 1.03f) + pedal * still * 1800;
  n.load = pedal;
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
  if (auto* car = game_object().get_component<VehicleController>()) running_ = car->engine_running();
  source(engine_, engine_volume);
  source(tyres_, tyre_volume);
  source(wind_, wind_volume);
  effects_ = &game_object().add_component<AudioSource>();
  effects_->volume = effects_volume;
}

void VehicleSound::update() {
  auto* car = game_object().get_component<VehicleController>();
  if (!car) return;
  // The pedal that drives: forwards, or backwards in reverse.
  const bool reverse = car->gear() == Gear::Reverse;
  const float pedal = reverse ? std::abs(car->throttle_input) : std::max(car->throttle_input, 0.0f);
  EngineNote note = box_.step(car->speed_kmh(), car->engine_running() ? pedal : 0.0f, car->max_speed(), time().delta_time);
  if (note.shifted_up) shift_left_ = 0.2f;  // off the pedal while the next gear goes in
  if (shift_left_ > 0) {
    shift_left_ -= time().unscaled_delta_time;
    note.load *= 0.2f;
  }
  engine_->set(note.rpm, note.load, car->engine_running());
  // A start from the key turns the starter over; the car that spawns running does not.
  if (car->engine_running() && !running_ && effects_)
    effects_->play_one_shot(synth::starter());
  running_ = car->engine_running();
  float slip = 0;
  for (const VehicleWheel* w : car->wheels()) slip = std::max(slip, w->slip);
  tyres_->set(slip, car->speed_kmh());
  wind_->set(car->speed_kmh());
  // The relay closes as the lamps light and opens as they go out.
  if (const VehicleLights* lights = car->lights()) {
    const bool lit = lights->left_lamp_lit() || lights->right_lamp_lit();
    if (lit != lamp_lit_ && effects_) effects_->play_one_shot(synth::relay_click(lit), 0.55f);
    lamp_lit_ = lit;
  }
}

void VehicleSound::on_collision_enter(const Collision& hit) {
  const float v = hit.relative_speed;  // metres per second
  if (v < 1.5f || !effects_) return;
  const int strength = v < 4 ? 0 : v < 9 ? 1 : 2;
  // A contact that flickers along a wall is one scrape, not a drum roll: a weaker or equal hit
  // within a moment of the last is not heard again.
  const double now = time().unscaled_time;
  if (now - last_impact_at_ < 0.15 && strength <= last_strength_) return;
  last_impact_at_ = now;
  last_strength_ = strength;
  effects_->play_one_shot(synth::impact(strength), std::clamp(v / 12.0f, 0.3f, 1.0f));
}

VehicleSound& attach_vehicle_sound(VehicleController& car) {
  if (auto* s = car.game_object().get_component<VehicleSound>()) return *s;
  return car.game_object().add_component<VehicleSound>();
}

}  // namespace mw
