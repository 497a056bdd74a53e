/*
 * Pairs cycling lights with the junctions they stand at, so that a junction's flashing heads show
 * a matching cycle. Lights and junctions register with the world's network as they are enabled,
 * and it holds them as plain pointers until they are disabled. A light coming or going makes the
 * registered junctions pair again, while a new junction pairs only itself. Each pairing starts
 * from an empty leader list, which is how a removed light drops out.
 */
#include "platform/traffic/traffic_junction.h"

#include <algorithm>
#include <cmath>

#include "platform/core/game_object.h"
#include "platform/core/world.h"
#include "platform/traffic/traffic_light.h"

namespace mw {

namespace {

Vec3 flat_forward(const GameObject& o) {
  Vec3 f = o.forward();
  f.y = 0;
  return f.normalized();
}

float ground_distance(Vec3 a, Vec3 b) { return std::hypot(a.x - b.x, a.z - b.z); }

template <typename T>
void erase(std::vector<T*>& v, T* item) {
  v.erase(std::remove(v.begin(), v.end(), item), v.end());
}

}  // namespace

// A head keeps its Flashing mode while it follows a light, so later pairings still find it here.
std::vector<TrafficLight*> TrafficJunction::heads() const {
  std::vector<TrafficLight*> out;
  for (auto* child : game_object().children())
    if (auto* l = child->get_component<TrafficLight>(); l && l->mode == LightMode::Flashing) out.push_back(l);
  return out;
}

void TrafficJunction::take_up(const std::vector<TrafficLight*>& lights) {
  leaders_.clear();
  const Vec3 centre = game_object().position();
  for (auto* l : lights)
    if (l->mode == LightMode::Cycle && ground_distance(l->game_object().position(), centre) <= radius) leaders_.push_back(l);
  for (auto* head : heads()) assign(*head);
}

// The leader whose road the head stands on (facing it or beside it) leads it; with none, the
// first leader's crossing phase.
void TrafficJunction::assign(TrafficLight& head) {
  GameObject& o = head.game_object();
  const TrafficLight* best = nullptr;
  float best_dot = 0;
  for (const auto* l : leaders_) {
    float d = Vec3::dot(flat_forward(o), flat_forward(l->game_object()));
    // The size of the dot product ranks the leaders, since opposite directions share a road; its
    // sign is kept for the test below.
    if (!best || std::abs(d) > std::abs(best_dot)) best = l, best_dot = d;
  }
  // 0.7 is about the cosine of 45 degrees: a head turned 30 degrees from the leader (0.87) shares
  // its road, one turned 60 (0.5) crosses it.
  const bool same_road = best && std::abs(best_dot) > 0.7f;
  const bool beside = same_road && best_dot > 0 && ground_distance(o.position(), best->game_object().position()) < 3;
  o.set_active(!beside);
  if (!best) head.follow(nullptr, false);
  else if (same_road) head.follow(best, false);
  else head.follow(leaders_.front(), true);
}

void TrafficJunction::on_enable() { TrafficNetwork::of(world()).add_junction(*this); }

// Leaves the network first, so that no later pairing hands these heads a leader again.
void TrafficJunction::on_disable() {
  TrafficNetwork::of(world()).remove_junction(*this);
  leaders_.clear();
  for (auto* head : heads()) head->follow(nullptr, false);
}

TrafficNetwork& TrafficNetwork::of(World& world) {
  if (auto* n = world.service<TrafficNetwork>()) return *n;
  return world.add_service(std::make_shared<TrafficNetwork>());
}

void TrafficNetwork::add_light(TrafficLight& light) {
  if (std::find(lights_.begin(), lights_.end(), &light) != lights_.end()) return;
  lights_.push_back(&light);
  pair();
}

void TrafficNetwork::remove_light(TrafficLight& light) {
  auto before = lights_.size();
  erase(lights_, &light);
  if (lights_.size() != before) pair();
}

void TrafficNetwork::add_junction(TrafficJunction& junction) {
  if (std::find(junctions_.begin(), junctions_.end(), &junction) != junctions_.end()) return;
  junctions_.push_back(&junction);
  junction.take_up(lights_);
}

void TrafficNetwork::remove_junction(TrafficJunction& junction) { erase(junctions_, &junction); }

void TrafficNetwork::pair() {
  for (auto* j : junctions_) j->take_up(lights_);
}

}  // namespace mw
