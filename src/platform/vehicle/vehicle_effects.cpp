// The vehicle's lamps and its tyre smoke.
#include <algorithm>
#include <cmath>

#include "platform/core/game_object.h"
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
  return blinking && std::fmod(blink_clock_, 0.8f) < 0.4f;
}
bool VehicleLights::right_lamp_lit() const {
  bool blinking = indicator_ == IndicatorState::Right || indicator_ == IndicatorState::Hazard;
  return blinking && std::fmod(blink_clock_, 0.8f) < 0.4f;
}

void VehicleLights::update() {
  blink_clock_ += time().delta_time;
  refresh();
}

void VehicleLights::refresh() {
  GameObject* root = game_object().find_child("Lights");
  if (!root) return;
  auto lamp = [&](const char* name, bool lit, Color c) {
    GameObject* o = root->find_child(name);
    if (!o) return;
    if (auto* l = o->get_component<Light>()) {
      l->set_enabled(lit);
      l->color = c;
    }
    if (auto* m = o->get_component<MeshRenderer>()) m->material.emission = lit ? c : Color{0, 0, 0, 1};
  };
  Color amber{1, 0.6f, 0.05f, 1};
  for (const char* n : {"LowBeamL", "LowBeamR"}) lamp(n, low_beam_, color_);
  for (const char* n : {"HighBeamL", "HighBeamR"}) lamp(n, high_beam_, color_);
  for (const char* n : {"BrakeL", "BrakeR"}) lamp(n, brake_lit_, Color{0.9f, 0.05f, 0.05f, 1});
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

void TyreSmoke::emit(Vec3 at, Vec3 velocity, int material_slot, float strength) {
  if (!on_ || particles_.size() >= max_particles) return;
  // A fixed pattern of sideways drift keeps the effect deterministic.
  int k = emit_counter_++ % 7;
  Vec3 drift{static_cast<float>(k - 3) * 0.15f, 0.6f + 0.1f * static_cast<float>(k % 3), 0};
  SmokeParticle p;
  p.position = at + Vec3{0, 0.1f, 0};
  p.velocity = velocity + drift;
  p.size = 0.25f + 0.3f * strength;
  p.color = color(material_slot);
  particles_.push_back(p);
}

void TyreSmoke::fixed_update() {
  const float dt = time().fixed_delta_time;
  for (auto& p : particles_) {
    p.age += dt;
    p.position += p.velocity * dt;
    p.velocity = p.velocity * 0.96f;
    p.size += 0.8f * dt;
    p.color.a = clamp01(1.0f - p.age / p.lifetime) * 0.7f;
  }
  std::erase_if(particles_, [](const SmokeParticle& p) { return p.age >= p.lifetime; });
}

}  // namespace mw
