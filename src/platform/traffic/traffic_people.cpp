// The traffic system's pedestrians: walking the pavements, waiting at the kerb, crossing.
#include <algorithm>
#include <cmath>

#include "platform/core/game_object.h"
#include "platform/core/random.h"
#include "platform/core/world.h"
#include "platform/traffic/traffic_bodies.h"
#include "platform/traffic/traffic_light.h"
#include "platform/traffic/traffic_system.h"

namespace mw {


namespace {

constexpr float kKerb = 2.7f;           // from a lane's centre to where a pedestrian waits at the kerb
constexpr float kMouth = 1.6f;          // a junction's crossing lies this far past the stop line
constexpr float kPlayerClear = 70;      // metres: nobody steps out with the player nearer
constexpr float kPavementTop = 0.12f;
constexpr float kGiveUp = 30;           // seconds at the kerb before walking on

float flat_distance(Vec3 a, Vec3 b) { return std::hypot(a.x - b.x, a.z - b.z); }

Vec3 unit_flat(Vec3 v) {
  v.y = 0;
  const float l = v.length();
  return l > 1e-5f ? v / l : Vec3{0, 0, 1};
}

int phase_of(const TrafficLight* l) { return l ? l->phase_seen() : -1; }

}  // namespace

void TrafficSystem::spawn_pedestrians(int count, Random& rng) {
  float total = 0;
  for (int i = 0; i < graph_.road_lane_count; ++i)
    if (graph_.lanes[static_cast<std::size_t>(i)].walkable) total += graph_.lanes[static_cast<std::size_t>(i)].length();
  if (total <= 0) return;
  for (int n = 0; n < count; ++n) {
    float pick = rng.range(0.0f, total);
    int lane = 0;
    for (; lane + 1 < graph_.road_lane_count; ++lane) {
      const Lane& l = graph_.lanes[static_cast<std::size_t>(lane)];
      if (!l.walkable) continue;
      if (pick <= l.length()) break;
      pick -= l.length();
    }
    make_pedestrian(lane, std::clamp(pick, 0.0f, graph_.lanes[static_cast<std::size_t>(lane)].length()), rng.range(0, 2) ? 1 : -1, rng);
  }
}

void TrafficSystem::make_pedestrian(int lane, float s, int dir, Random& rng) {
  PedestrianState p;
  p.id = next_id_++;
  p.lane = lane;
  p.s = s;
  p.dir = dir;
  p.speed = rng.range(1.1f, 1.6f);
  p.phase = rng.range(0.0f, 6.28f);
  Ped extra;
  extra.parts = build_pedestrian_body(world(), *this, p.id, rng);
  p.object = extra.parts.root;
  peds_.push_back(p);
  ped_extra_.push_back(extra);
  place_ped(peds_.size() - 1);
}

std::size_t TrafficSystem::add_pedestrian(int lane, float s, int dir) {
  if (!rng_) rng_ = std::make_unique<Random>(1);
  make_pedestrian(lane, s, dir, *rng_);
  return peds_.size() - 1;
}

void TrafficSystem::send_across(std::size_t i, int crossing) {
  if (i >= peds_.size()) return;
  for (auto [c, zs] : zebra_on_lane_[static_cast<std::size_t>(peds_[i].lane)])
    if (c == crossing) return begin_zebra(i, c, zs);
}

int TrafficSystem::stage_pedestrian_on_crossing(int crossing, int lane) {
  if (!is_road_lane(lane) || crossing < 0 || crossing >= static_cast<int>(crossings.size())) return -1;
  const Lane& l = graph_.lanes[static_cast<std::size_t>(lane)];
  const int back = graph_.road_lane(l.to_node, l.from_node);
  if (back < 0) return -1;
  for (auto [c, zs] : zebra_on_lane_[static_cast<std::size_t>(back)]) {
    if (c != crossing) continue;
    const std::size_t i = add_pedestrian(back, zs, 1);
    begin_zebra(i, c, zs);
    peds_[i].state = WalkState::Crossing;  // no waiting for a gap
    place_ped(i);
    return static_cast<int>(i);
  }
  return -1;
}

int TrafficSystem::stage_pedestrian_in_lane(int lane, float s, float hold) {
  if (!is_road_lane(lane) || !on_lane(lane, s) || !(hold >= 0)) return -1;
  const Lane& l = graph_.lanes[static_cast<std::size_t>(lane)];
  const int back = graph_.road_lane(l.to_node, l.from_node);
  if (back < 0) return -1;
  const std::size_t i = add_pedestrian(lane, s, 1);
  auto& p = peds_[i];
  const Lane& b = graph_.lanes[static_cast<std::size_t>(back)];
  float beside = 0;
  const float bs = b.project(l.point_at(s), &beside);
  p.crossing = -1;
  p.cross_from = l.point_at(s) + flat_right(l.heading_at(s)) * kKerb;
  p.cross_to = b.point_at(bs) + flat_right(b.heading_at(bs)) * kKerb;
  p.cross_t = kKerb;  // from the kerb to the lane's middle
  p.next_lane = back;
  p.next_s = bs;
  p.state = WalkState::Crossing;
  ped_extra_[i].hold = hold;
  place_ped(i);
  return static_cast<int>(i);
}

void TrafficSystem::step_ped(std::size_t i, float dt) {
  auto& p = peds_[i];
  auto& x = ped_extra_[i];
  if (p.state == WalkState::Down) return lay_down(i);
  if (p.state == WalkState::Walking) {
    const Lane& l = graph_.lanes[static_cast<std::size_t>(p.lane)];
    const float before = p.s;
    p.s += static_cast<float>(p.dir) * p.speed * dt;
    p.phase += p.speed * dt * 3.2f;
    ped_try_zebra(i, before);
    if (p.state == WalkState::Walking && (p.s < 0 || p.s > l.length())) ped_arrive_end(i);
  } else if (p.state == WalkState::Waiting) {
    p.wait += dt;
    if (x.light_lane >= 0) {  // note when the road's red begins: it lasts long enough to cross
      const bool red = phase_of(graph_.lanes[static_cast<std::size_t>(x.light_lane)].light) == 2;
      if (red && !x.was_red) x.red_seen = time_;
      x.was_red = red;
    }
    if (ped_may_cross(i)) p.state = WalkState::Crossing;
    else if (p.wait > kGiveUp) p.state = WalkState::Walking, p.dir = -p.dir, p.crossing = -1;
  } else if (x.hold > 0) {
    x.hold -= dt;  // staged in the road: stands there a while
  } else {
    const float across = flat_distance(p.cross_from, p.cross_to);
    p.cross_t += p.speed * 1.15f * dt;
    p.phase += p.speed * dt * 3.6f;
    if (p.cross_t >= across) {
      p.state = WalkState::Walking;
      p.crossing = -1;
      p.lane = p.next_lane;
      p.s = p.next_s;
      p.dir = rng_->range(0, 2) ? 1 : -1;
    }
  }
  place_ped(i);
}

// Passing a zebra, a pedestrian may go over: to the kerb, to wait for a gap.
void TrafficSystem::ped_try_zebra(std::size_t i, float before) {
  auto& p = peds_[i];
  for (auto [crossing, zs] : zebra_on_lane_[static_cast<std::size_t>(p.lane)]) {
    if ((before - zs) * (p.s - zs) >= 0 || rng_->range(0, 2) == 0) continue;
    return begin_zebra(i, crossing, zs);
  }
}

void TrafficSystem::begin_zebra(std::size_t i, int crossing, float zs) {
  auto& p = peds_[i];
  const Lane& l = graph_.lanes[static_cast<std::size_t>(p.lane)];
  const int back = graph_.road_lane(l.to_node, l.from_node);
  if (back < 0) return;
  const Lane& b = graph_.lanes[static_cast<std::size_t>(back)];
  float beside = 0;
  const float bs = b.project(crossings[static_cast<std::size_t>(crossing)].position, &beside);
  p.s = zs;
  p.crossing = crossing;
  p.cross_from = l.point_at(zs) + flat_right(l.heading_at(zs)) * kKerb;
  p.cross_to = b.point_at(bs) + flat_right(b.heading_at(bs)) * kKerb;
  p.next_lane = back;
  p.next_s = bs;
  p.state = WalkState::Waiting;
  p.wait = 0;
  p.cross_t = 0;
  ped_extra_[i].light_lane = -1;
}

// At the end of a pavement: over the road where a working light holds it, else back.
void TrafficSystem::ped_arrive_end(std::size_t i) {
  auto& p = peds_[i];
  auto& x = ped_extra_[i];
  const Lane& l = graph_.lanes[static_cast<std::size_t>(p.lane)];
  const bool at_end = p.s > l.length();
  p.s = std::clamp(p.s, 0.0f, l.length());
  const int back = graph_.road_lane(l.to_node, l.from_node);
  // the lane whose cars this mouth's crossing stops: the one arriving at that node
  const int held = at_end ? p.lane : back;
  const bool lit = back >= 0 && held >= 0 && phase_of(graph_.lanes[static_cast<std::size_t>(held)].light) >= 0;
  if (!lit || rng_->range(0, 5) < 2) {
    p.dir = -p.dir;
    return;
  }
  const Lane& b = graph_.lanes[static_cast<std::size_t>(back)];
  const float from_s = at_end ? l.length() + kMouth : -kMouth;
  const float to_s = at_end ? -kMouth : b.length() + kMouth;
  p.cross_from = l.point_at(from_s) + flat_right(l.heading_at(from_s)) * kKerb;
  p.cross_to = b.point_at(to_s) + flat_right(b.heading_at(to_s)) * kKerb;
  p.crossing = -2;
  p.next_lane = back;
  p.next_s = at_end ? 0 : b.length();
  p.state = WalkState::Waiting;
  p.wait = 0;
  p.cross_t = 0;
  x.light_lane = held;
  x.red_seen = -1;
  x.was_red = phase_of(graph_.lanes[static_cast<std::size_t>(held)].light) == 2;
}

// A gap: the road's own red has just begun (at a light), the player is far, and every car
// coming could stop well before the crossing.
bool TrafficSystem::ped_may_cross(std::size_t i) const {
  const auto& p = peds_[i];
  const auto& x = ped_extra_[i];
  if (x.light_lane >= 0) {
    const bool red = phase_of(graph_.lanes[static_cast<std::size_t>(x.light_lane)].light) == 2;
    if (!red || x.red_seen < 0 || time_ - x.red_seen > 1.5) return false;
  }
  const Vec3 mid = (p.cross_from + p.cross_to) / 2;
  if (has_player_ && flat_distance(player_pos_, mid) < std::max(kPlayerClear, player_vel_.length() * 12)) return false;
  for (const auto& c : cars_) {
    const float d = flat_distance(c.position, mid);
    if (d > 45) continue;
    const bool coming = Vec3::dot(c.heading, unit_flat(mid - c.position)) > 0.3f;
    if (d < carLength) return false;
    if (coming && c.speed > 0.3f && d - carLength < c.speed * c.speed / (2 * comfortBrake) + 4) return false;
  }
  return true;
}

// Lying where it fell, along its heading.
void TrafficSystem::lay_down(std::size_t i) {
  auto& p = peds_[i];
  auto* root = ped_extra_[i].parts.root;
  if (!root) return;
  const float yaw = std::atan2(p.heading.x, p.heading.z) * kRadToDeg;
  root->set_rotation(Quat::axis_angle({0, 1, 0}, yaw) * Quat::axis_angle({1, 0, 0}, 90));
  root->set_position(p.position + Vec3{0, 0.2f, 0});
}

void TrafficSystem::place_ped(std::size_t i) {
  auto& p = peds_[i];
  const Lane& l = graph_.lanes[static_cast<std::size_t>(p.lane)];
  bool moving = true;
  if (p.state == WalkState::Walking) {
    const Vec3 h = l.heading_at(p.s);
    p.heading = h * static_cast<float>(p.dir);
    p.position = l.point_at(p.s) + flat_right(h) * pavementOffset + Vec3{0, kPavementTop, 0};
  } else {
    const Vec3 d = p.cross_to - p.cross_from;
    const float across = std::max(0.01f, flat_distance(p.cross_from, p.cross_to));
    p.heading = unit_flat(d);
    p.position = p.cross_from + d * std::min(1.0f, p.cross_t / across) + Vec3{0, 0.03f, 0};
    moving = p.state == WalkState::Crossing && ped_extra_[i].hold <= 0;
  }
  pose_pedestrian_body(ped_extra_[i].parts, p.position, p.heading, p.phase, moving);
  const float d = has_player_ ? flat_distance(p.position, player_pos_) : 0;
  show_body(ped_extra_[i].parts.model, d < pedestrianDrawDistance);
  physical_body(ped_extra_[i].parts.root, ped_extra_[i].parts.body, d < physicsDistance);
}

// How far along a car's way ahead the nearest pedestrian is who is crossing it, or waiting at
// a zebra it could still stop for; kFar for none.
float TrafficSystem::ped_block(std::size_t i, float range) const {
  const auto& c = cars_[i];
  float best = 1e9f;
  const Lane& here = graph_.lanes[static_cast<std::size_t>(c.lane)];
  int pieces[2] = {c.lane, here.connector ? here.out_lane : car_extra_[i].next};
  float offset[2] = {-c.s, here.length() - c.s};
  for (const auto& p : peds_) {
    if (p.state == WalkState::Walking || (p.state == WalkState::Waiting && p.crossing < 0)) continue;
    if (flat_distance(p.position, c.position) > range + 5) continue;
    for (int k = 0; k < 2; ++k) {
      if (pieces[k] < 0) continue;
      const Lane& l = graph_.lanes[static_cast<std::size_t>(pieces[k])];
      // a waiting pedestrian stands at the kerb: the crossing's middle is what the car stops for
      const bool on_road = p.state == WalkState::Crossing || p.state == WalkState::Down;
      const Vec3 at = on_road ? p.position : (p.cross_from + p.cross_to) / 2;
      float beside = 0;
      const float s = l.project(at, &beside);
      const float ahead = offset[k] + s;
      if (std::abs(beside) > (on_road ? 3.0f : 5.0f) || ahead < 0 || ahead > range) continue;
      if (s <= 0.01f && k == 1) continue;
      const float gap = ahead - carLength / 2 - 2;
      if (p.state == WalkState::Waiting && gap < c.speed * c.speed / (2 * comfortBrake)) continue;  // too close to stop: it waits
      best = std::min(best, std::max(0.0f, gap));
    }
  }
  return best;
}

}  // namespace mw
