// The vehicle's lamps and its tyre smoke.
#include <algorithm>
#include <cmath>

#include "platform/core/game_object.h"
#include "platform/physics/physics.h"
#include "platform/render/render.h"
#include "platform/vehicle/vehicle.h"

namespace mw {

// ------------------------------------------------------------------ lights

void VehicleLights::set_low_beam(bool on) {
  low_beam_ = on;
  refresh();
}
void VehicleLights::set_high_beam(bool on) {
  high_beam_ = on;
  refresh();
}
void VehicleLights::toggle_headlights() {
  if (!low_beam_) {
    low_beam_ = true;
    // High beam set alone through set_high_beam counts as off here: the first press drops it and
    // leaves low beam only.
    high_beam_ = false;
  } else if (!high_beam_) {
    high_beam_ = true;
  } else {
    low_beam_ = high_beam_ = false;
  }
  refresh();
}
void VehicleLights::set_headlight_color(Color c) {
  color_ = c;
  refresh();
}
void VehicleLights::set_indicator(IndicatorState s) {
  // Only a change of state restarts the clock, so the new lamp lights at once, and setting the
  // same state again leaves the blink rhythm alone.
  if (s != indicator_) blink_clock_ = 0;
  indicator_ = s;
  refresh();
}
void VehicleLights::toggle_left_indicator() {
  set_indicator(indicator_ == IndicatorState::Left ? IndicatorState::Off : IndicatorState::Left);
}
void VehicleLights::toggle_right_indicator() {
  set_indicator(indicator_ == IndicatorState::Right ? IndicatorState::Off : IndicatorState::Right);
}
void VehicleLights::toggle_hazard() {
  set_indicator(indicator_ == IndicatorState::Hazard ? IndicatorState::Off : IndicatorState::Hazard);
}

bool VehicleLights::left_lamp_lit() const {
  bool blinking = indicator_ == IndicatorState::Left || indicator_ == IndicatorState::Hazard;
  // At 1.0 s on the clock the remainder is 0.2, so the lamp is lit; at 1.3 s it is 0.5, so it is
  // dark.
  return blinking && std::fmod(blink_clock_, 0.8f) < 0.4f;
}
bool VehicleLights::right_lamp_lit() const {
  bool blinking = indicator_ == IndicatorState::Right || indicator_ == IndicatorState::Hazard;
  return blinking && std::fmod(blink_clock_, 0.8f) < 0.4f;
}

void VehicleLights::update() {
  // The clock runs with the indicators off too, since set_indicator zeroes it on a change.
  // Refreshing each frame is what makes the lamps blink and shows a changed brake_lit_, which has
  // no setter in this class.
  blink_clock_ += time().delta_time;
  refresh();
}

void VehicleLights::refresh() {
  // Lamps are found by name on each refresh; a vehicle without the Lights child, or without one of
  // the lamps, just goes without.
  GameObject* root = game_object().find_child("Lights");
  if (!root) return;
  auto lamp = [&](const char* name, bool lit, Color c) {
    GameObject* o = root->find_child(name);
    if (!o) return;
    if (auto* l = o->get_component<Light>()) {
      l->set_enabled(lit);
      l->color = c;
    }
    // Black when unlit, or the lens would keep glowing in its last colour.
    if (auto* m = o->get_component<MeshRenderer>()) m->material.emission = lit ? c : Color{0, 0, 0, 1};
  };
  Color amber{1, 0.6f, 0.05f, 1};
  for (const char* n : {"LowBeamL", "LowBeamR"}) lamp(n, low_beam_, color_);
  for (const char* n : {"HighBeamL", "HighBeamR"}) lamp(n, high_beam_, color_);
  // The tail lamps share the brake lamps' lenses: dim red with the headlights, bright braking.
  const bool tail = low_beam_ || high_beam_;
  for (const char* n : {"BrakeL", "BrakeR"})
    lamp(n, brake_lit_ || tail, brake_lit_ ? Color{0.9f, 0.05f, 0.05f, 1} : Color{0.45f, 0.03f, 0.02f, 1});
  for (const char* n : {"IndicatorFL", "IndicatorRL"}) lamp(n, left_lamp_lit(), amber);
  for (const char* n : {"IndicatorFR", "IndicatorRR"}) lamp(n, right_lamp_lit(), amber);
}

// ------------------------------------------------------------------ smoke

Color TyreSmoke::color(int slot) const {
  if (slot < 0 || slot >= kMaterialSlots) return Color::white();
  return colors_[static_cast<std::size_t>(slot)];
}

void TyreSmoke::set_color(int slot, Color c) {
  if (slot < 0 || slot >= kMaterialSlots) return;
  colors_[static_cast<std::size_t>(slot)] = c;
}

ParticleSystem* TyreSmoke::system() const { return game_object().get_component<ParticleSystem>(); }

const std::vector<ParticleSystem::Particle>& TyreSmoke::particles() const {
  // Static, so the reference returned for a car without a particle system stays valid after the
  // call.
  static const std::vector<ParticleSystem::Particle> kNone;
  ParticleSystem* ps = system();
  return ps ? ps->particles() : kNone;
}

void TyreSmoke::emit(Vec3 at, Vec3 velocity, int material_slot, float strength) {
  ParticleSystem* ps = system();
  if (!ps) return;
  // A fixed pattern of sideways drift keeps the effect deterministic.
  int k = emit_counter_++ % 7;
  // k runs 0 to 6, giving -0.45 to 0.45 m/s along the world's x axis and 0.6 to 0.8 m/s upwards.
  Vec3 drift{static_cast<float>(k - 3) * 0.15f, 0.6f + 0.1f * static_cast<float>(k % 3), 0};
  ParticleSystem::Particle p;
  p.position = at + Vec3{0, 0.1f, 0};
  p.velocity = velocity + drift;
  // Strength 0.6 starts a puff at 0.43, and it ends at 0.43 + 0.8 * 1.6 = 1.71.
  p.size = p.start_size = 0.25f + 0.3f * clamp01(strength);
  p.life = 1.6f;
  p.end_size = p.start_size + 0.8f * p.life;
  p.color = color(material_slot);
  // Replaces the slot colour's own alpha, so set_color changes the tint but not the opacity.
  p.color.a = 0.55f;
  ps->emit(p);
}

// One puff a step, from each driven wheel in turn, at its contact with the ground.
void TyreSmoke::fixed_update() {
  auto* car = game_object().get_component<VehicleController>();
  if (!on_ || !car || car->wheels().empty()) return;
  std::vector<VehicleWheel*> driven;
  for (VehicleWheel* w : car->wheels()) {
    DriveLayout d = car->blueprint.drive;
    if (d == DriveLayout::AWD || (w->front ? d == DriveLayout::FWD : d == DriveLayout::RWD)) driven.push_back(w);
  }
  if (driven.empty()) return;
  // emit() advances the counter, which moves the plume to the next driven wheel; puffs emitted by
  // other callers shift the turn too.
  VehicleWheel& w = *driven[static_cast<std::size_t>(emit_counter_) % driven.size()];
  Vec3 contact = w.game_object().position() - game_object().up() * w.radius;
  Vec3 back = game_object().forward() * -0.8f;
  Rigidbody* rb = car->rigidbody();
  // With a fifth of the car's velocity the puffs fall behind a moving car; at rest only the 0.8
  // m/s backward push and the drift remain.
  emit(contact, back + (rb ? rb->velocity() * 0.2f : Vec3{}), w.ground_material, 0.6f);
}

}  // namespace mw
