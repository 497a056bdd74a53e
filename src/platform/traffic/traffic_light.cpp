#include "platform/traffic/traffic_light.h"

#include <algorithm>

#include "platform/physics/physics.h"
#include "platform/render/render.h"

namespace mw {

void TrafficLight::set_phase(int index) {
  if (phases.empty()) return;
  current_ = std::clamp(index, 0, static_cast<int>(phases.size()) - 1);
  elapsed_ = 0;
  show();
}

void TrafficLight::disable_collider() {
  if (trigger) trigger->set_enabled(false);
}
void TrafficLight::enable_collider() {
  if (trigger) trigger->set_enabled(true);
}
bool TrafficLight::collider_enabled() const { return trigger && trigger->enabled(); }

void TrafficLight::on_collider_entered(Collider&) {}

void TrafficLight::start() { show(); }

void TrafficLight::fixed_update() {
  if (phases.empty()) return;
  elapsed_ += time().fixed_delta_time;
  // A phase of zero length or less is skipped.
  const auto n = static_cast<int>(phases.size());
  for (int guard = 0; guard <= n; ++guard) {
    float d = phases[static_cast<std::size_t>(current_)].duration;
    if (d > 0 && elapsed_ + 1e-4 < d) break;
    if (d > 0) elapsed_ -= d;
    current_ = (current_ + 1) % n;
    show();
  }
}

void TrafficLight::show() {
  for (std::size_t i = 0; i < phases.size(); ++i) {
    GameObject* lamp = phases[i].lamp;
    if (!lamp) continue;
    bool on = static_cast<int>(i) == current_;
    if (auto* m = lamp->get_component<MeshRenderer>()) m->material.emission = on ? phases[i].color : Color{0, 0, 0, 1};
    if (auto* l = lamp->get_component<Light>()) l->set_enabled(on);
  }
}

void TrafficLightTrigger::on_trigger_enter(Collider& other) {
  if (light && light->is_active_and_enabled() && light->collider_enabled()) light->on_collider_entered(other);
}

void attach_traffic_light_parts(World& world, TrafficLight& light, const std::vector<float>& durations, Vec3 trigger_size,
                                Vec3 trigger_offset) {
  GameObject& o = light.game_object();
  auto& pole = world.create_object("Pole", &o);
  pole.set_local_position({0, 1.75f, 0});
  auto& pm = pole.add_component<MeshRenderer>();
  pm.shape = MeshShape::Cylinder;
  pm.size = {0.15f, 3.5f, 0.15f};
  pm.material.color = {0.25f, 0.25f, 0.27f, 1};
  static const char* kNames[3] = {"Green", "Yellow", "Red"};
  const Color kColors[3] = {{0.1f, 1, 0.2f, 1}, {1, 0.8f, 0.1f, 1}, {1, 0.1f, 0.1f, 1}};
  for (std::size_t i = 0; i < durations.size(); ++i) {
    auto& lamp = world.create_object(i < 3 ? kNames[i] : "Lamp", &o);
    lamp.set_local_position({0, 3.0f + 0.35f * static_cast<float>(std::min<std::size_t>(i, 2)), 0.1f});
    auto& m = lamp.add_component<MeshRenderer>();
    m.shape = MeshShape::Sphere;
    m.size = {0.28f, 0.28f, 0.28f};
    m.material.color = {0.15f, 0.15f, 0.15f, 1};
    auto& l = lamp.add_component<Light>();
    l.kind = LightKind::Point;
    l.range = 6;
    l.color = kColors[std::min<std::size_t>(i, 2)];
    light.phases.push_back({durations[i], &lamp, kColors[std::min<std::size_t>(i, 2)]});
  }
  auto& t = world.create_object("Trigger", &o);
  t.set_local_position(trigger_offset);
  auto& box = t.add_component<BoxCollider>();
  box.is_trigger = true;
  box.size = trigger_size;
  t.add_component<TrafficLightTrigger>().light = &light;
  light.trigger = &box;
}

}  // namespace mw
