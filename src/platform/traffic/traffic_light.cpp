/*
 * Steps a traffic light through its phases and shows the result on its lamps. In each fixed step
 * the light does one of three things: copies or complements a leader's phase, flashes amber, or
 * runs its own timed cycle. They share current_, elapsed_ and lit_, and a change to these is
 * followed by show(), which alone writes to the lamps. Lights in Cycle mode also sign in with the
 * world's TrafficNetwork while enabled. Phase order is green, amber, red, and the following logic
 * depends on it.
 */
#include "platform/traffic/traffic_light.h"

#include <algorithm>
#include <cmath>

#include "platform/physics/physics.h"
#include "platform/render/render.h"
#include "platform/traffic/traffic_junction.h"

namespace mw {

// Restarts the chosen phase from zero, clamping an index out of range. While a leader is set, the
// next fixed step puts the leader's choice back.
void TrafficLight::set_phase(int index) {
  if (phases.empty()) return;
  current_ = std::clamp(index, 0, static_cast<int>(phases.size()) - 1);
  elapsed_ = 0;
  lit_ = true;
  show();
}

// Null releases the light: a flashing one resumes at once, a cycling one carries on from its
// current phase with the time reset. The leader is not owned and is read in each fixed step, so it
// must be released before it is destroyed.
void TrafficLight::follow(const TrafficLight* leader, bool crossing) {
  if (leader == this) leader = nullptr;
  leader_ = leader;
  crossing_ = crossing;
  elapsed_ = 0;
  if (leader_) step_following();
  else if (mode == LightMode::Flashing) step_flashing();
}

int TrafficLight::phase_seen() const {
  if (phases.empty() || flashing()) return -1;
  // A disabled follower no longer steps and its own phase goes stale, so the leader's is reported
  // as it stands.
  if (leader_ && !is_active_and_enabled()) return leader_->current_phase();
  return current_;
}

// Only the stop line's trigger is switched; the pole stays solid. A light built without a stop
// line has no trigger and reports false below.
void TrafficLight::disable_collider() {
  if (trigger) trigger->set_enabled(false);
}
void TrafficLight::enable_collider() {
  if (trigger) trigger->set_enabled(true);
}
bool TrafficLight::collider_enabled() const { return trigger && trigger->enabled(); }

void TrafficLight::on_collider_entered(Collider&) {}
void TrafficLight::on_collider_left(Collider&) {}

void TrafficLight::on_create() {
  const bool cycles = mode == LightMode::Cycle;
  // Phases set up beforehand are kept. The default is 8 s green, 2 s amber and 8 s red, with real
  // lamp lights and a stop line for cycling lights alone.
  if (phases.empty()) attach_traffic_light_parts(world(), *this, {8, 2, 8}, {7, 3, 2}, {0, 1.5f, 4}, {cycles, cycles});
  if (flashing()) step_flashing();  // amber from the first frame drawn
}

void TrafficLight::on_enable() {
  // The mode is read again on disabling, so it has to stay the same in between for the light to be
  // signed out.
  if (mode == LightMode::Cycle) TrafficNetwork::of(world()).add_light(*this);
}

void TrafficLight::on_disable() {
  if (mode == LightMode::Cycle) TrafficNetwork::of(world()).remove_light(*this);
}

void TrafficLight::start() {
  if (flashing()) step_flashing();
  // Needed even after step_flashing(), which draws nothing when its state is unchanged, and for
  // lights that do not flash.
  show();
}

void TrafficLight::fixed_update() {
  if (phases.empty()) return;
  if (leader_) return step_following();
  elapsed_ += time().fixed_delta_time;
  if (mode == LightMode::Flashing) return step_flashing();
  // A phase of zero length or less is skipped.
  const auto n = static_cast<int>(phases.size());
  // Time left over is carried on: 8.5 s into an 8 s green leaves 0.5 s of amber. The guard ends
  // the loop after n + 1 phases, or it would never finish if no duration were positive. The 1e-4
  // lets a sum that rounds just below the duration count as complete.
  for (int guard = 0; guard <= n; ++guard) {
    float d = phases[static_cast<std::size_t>(current_)].duration;
    if (d > 0 && elapsed_ + 1e-4 < d) break;
    if (d > 0) elapsed_ -= d;
    current_ = (current_ + 1) % n;
    show();
  }
}

void TrafficLight::step_flashing() {
  if (phases.empty()) return;
  const double period = flash_period > 0 ? flash_period : 1.0;
  const bool lit = std::fmod(elapsed_ + 1e-4, period) < period / 2;  // the sum steps a hair short
  // With too few phases for an amber, the last one flashes.
  const int amber = std::min(kAmber, static_cast<int>(phases.size()) - 1);
  if (lit == lit_ && amber == current_) return;
  lit_ = lit;
  current_ = amber;
  show();
}

void TrafficLight::step_following() {
  constexpr int kGreen = 0, kRed = 2;
  int want = leader_->current_phase();
  // The crossing road is red unless the leader is red, and must be red again before the leader
  // turns green. With a leader's red of 8 s and amber of 2 s, it shows green until 3 s are left,
  // amber until 1 s is left, then red.
  if (crossing_) {
    want = kRed;
    if (leader_->current_phase() == kRed && leader_->phases.size() > 2) {
      const float left = leader_->phases[kRed].duration - leader_->time_in_phase();
      const float amber = leader_->phases[kAmber].duration;
      want = left > amber + 1 ? kGreen : left > 1 ? kAmber : kRed;
    }
  }
  want = std::clamp(want, 0, std::max(0, static_cast<int>(phases.size()) - 1));
  // lit_ matters when the light was caught in the dark half of a flash: the phase may already
  // match while the lamp is out.
  if (want == current_ && lit_) return;
  current_ = want;
  lit_ = true;
  show();
}

void TrafficLight::show() {
  for (std::size_t i = 0; i < phases.size(); ++i) {
    GameObject* lamp = phases[i].lamp;
    if (!lamp) continue;
    bool on = lamp_lit(static_cast<int>(i));
    if (auto* m = lamp->get_component<MeshRenderer>()) m->material.emission = on ? phases[i].color : Color{0, 0, 0, 1};
    if (auto* l = lamp->get_component<Light>()) l->set_enabled(on);
  }
}

void TrafficLightTrigger::on_trigger_enter(Collider& other) {
  // Entering also needs the trigger switched on; leaving does not, so whoever went in before it
  // was switched off can still be reported going out.
  if (light && light->is_active_and_enabled() && light->collider_enabled()) light->on_collider_entered(other);
}

void TrafficLightTrigger::on_trigger_exit(Collider& other) {
  if (light && light->is_active_and_enabled()) light->on_collider_left(other);
}

namespace {

void add_mesh(GameObject& o, MeshShape shape, Vec3 size, Color color) {
  auto& m = o.add_component<MeshRenderer>();
  m.shape = shape;
  m.size = size;
  m.material.color = color;
}

void add_stop_line(World& world, TrafficLight& light, Vec3 trigger_size, Vec3 trigger_offset) {
  auto& t = world.create_object("Trigger", &light.game_object());
  t.set_local_position(trigger_offset);
  auto& box = t.add_component<BoxCollider>();
  box.is_trigger = true;
  box.size = trigger_size;
  t.add_component<TrafficLightTrigger>().light = &light;
  light.trigger = &box;
}

}  // namespace

// Appends to light.phases, one per duration, so it is meant for a light that has none yet. The
// objects become children of the light, and each phase keeps a plain pointer to its lamp.
void attach_traffic_light_parts(World& world, TrafficLight& light, const std::vector<float>& durations, Vec3 trigger_size,
                                Vec3 trigger_offset, LightParts parts) {
  GameObject& o = light.game_object();
  auto& pole = world.create_object("Pole", &o);
  pole.set_local_position({0, 1.75f, 0});
  add_mesh(pole, MeshShape::Cylinder, {0.15f, 3.5f, 0.15f}, {0.25f, 0.25f, 0.27f, 1});
  pole.add_component<BoxCollider>().size = {0.22f, 3.5f, 0.22f};  // solid: the car stops against it
  // the dark housing the lamps sit in, as tall as the three of them
  auto& housing = world.create_object("Housing", &o);
  housing.set_local_position({0, 3.35f, -0.05f});
  add_mesh(housing, MeshShape::Box, {0.42f, 1.12f, 0.26f}, {0.08f, 0.08f, 0.09f, 1});
  static const char* kNames[3] = {"Green", "Yellow", "Red"};
  const Color kColors[3] = {{0.1f, 1, 0.2f, 1}, {1, 0.8f, 0.1f, 1}, {1, 0.1f, 0.1f, 1}};
  for (std::size_t i = 0; i < durations.size(); ++i) {
    auto& lamp = world.create_object(i < 3 ? kNames[i] : "Lamp", &o);
    // Green at 3.0, amber at 3.35, red at 3.7; any further lamps share red's place and colour.
    lamp.set_local_position({0, 3.0f + 0.35f * static_cast<float>(std::min<std::size_t>(i, 2)), 0.1f});
    add_mesh(lamp, MeshShape::Sphere, {0.28f, 0.28f, 0.28f}, {0.15f, 0.15f, 0.15f, 1});
    lamp.get_component<MeshRenderer>()->cast_shadows = false;  // the housing's shadow covers it
    const Color c = kColors[std::min<std::size_t>(i, 2)];
    if (parts.lamp_lights) {
      auto& l = lamp.add_component<Light>();
      l.kind = LightKind::Point;
      l.range = 6;
      l.color = c;
    }
    light.phases.push_back({durations[i], &lamp, c});
  }
  if (parts.stop_line) add_stop_line(world, light, trigger_size, trigger_offset);
}

}  // namespace mw
