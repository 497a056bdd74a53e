// The traffic system's cars: placing them, following, junctions, and the queries.
#include "platform/traffic/traffic_system.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/physics/physics.h"
#include "platform/traffic/road_sign.h"
#include "platform/traffic/traffic_bodies.h"
#include "platform/traffic/traffic_light.h"
#include "platform/vehicle/vehicle.h"

namespace mw {


namespace {

constexpr float kFar = 1e9f;
constexpr float kTurnSpeed[] = {0, 5.5f, 4.2f, 2.5f};  // m/s: straight (the limit), left, right, back
constexpr float kNodeBox = 7.5f;  // metres from a node's centre: the player is in it
constexpr float kPlayerBrake = 4;  // m/s²: a player slowing harder than this is not stopping at its line
constexpr double kKnockedFor = 20;  // seconds a car hit by the player stays where it ended

Vec3 flat(Vec3 v) { return {v.x, 0, v.z}; }

float flat_distance(Vec3 a, Vec3 b) { return std::hypot(a.x - b.x, a.z - b.z); }

// The phase a car at a lane's end sees: -1 for no light or a blinking one.
int shown_phase(const TrafficLight* l) { return l ? l->phase_seen() : -1; }

}  // namespace

// ------------------------------------------------------------------ setting up

TrafficSystem* TrafficSystem::of(World& world) {
  auto all = world.find_components<TrafficSystem>();
  return all.empty() ? nullptr : all.front();
}

void TrafficSystem::on_create() {
  graph_.build(lanes);
  lane_memo_ = {};
  zebra_on_lane_.assign(graph_.lanes.size(), {});
  for (std::size_t c = 0; c < crossings.size(); ++c) {
    for (int l = 0; l < graph_.road_lane_count; ++l) {
      auto& lane = graph_.lanes[static_cast<std::size_t>(l)];
      float beside = 0;
      const float s = lane.project(crossings[c].position, &beside);
      if (std::abs(beside) < 4 && s > 0.5f && s < lane.length() - 0.5f)
        zebra_on_lane_[static_cast<std::size_t>(l)].push_back({static_cast<int>(c), s});
    }
  }
}

void TrafficSystem::on_disable() {
  clear();
  density_ = nullptr;
  density_ref_.reset();
}

void TrafficSystem::fixed_update() {
  auto found = world().find_components<TrafficDensity>();
  const TrafficDensity* want = found.empty() ? nullptr : found.front();
  if (want != density_ || (want && density_ref_.expired())) populate(want);
  if (density_) step(time().fixed_delta_time);
}

void TrafficSystem::clear() {
  for (auto& c : cars_)
    if (c.object) world().destroy(*c.object);
  for (auto& p : peds_)
    if (p.object) world().destroy(*p.object);
  cars_.clear();
  car_extra_.clear();
  peds_.clear();
  ped_extra_.clear();
}

void TrafficSystem::populate(const TrafficDensity* density) {
  clear();
  density_ = density;
  density_ref_ = density ? const_cast<TrafficDensity*>(density)->weak_from_this() : std::weak_ptr<Component>{};
  player_progress_ = -1;
  route_lanes_.clear();
  if (!density) return;
  limit_ = density->speedLimit;
  night_ = density->night;
  for (std::size_t i = 0; i + 1 < density->route.size(); ++i)
    route_lanes_.push_back(graph_.road_lane(graph_.node(density->route[i]), graph_.node(density->route[i + 1])));
  read_signs();
  // one draw of the world's source: the traffic's own draws do not move the game's
  rng_ = std::make_unique<Random>(static_cast<std::uint64_t>(world().random().range(0, std::numeric_limits<int>::max())));
  track_player();
  park_cars(std::max(0, density->parked), *rng_);
  spawn_cars(std::max(0, density->cars), *rng_);
  spawn_pedestrians(std::max(0, density->pedestrians), *rng_);
  log::info("traffic", std::to_string(cars_.size()) + " cars, " + std::to_string(peds_.size()) + " pedestrians");
}

// The shown signs at the ends of the lanes: a stop, give way or priority sign stands on the
// right a few metres before the stop line.
void TrafficSystem::read_signs() {
  for (auto& l : graph_.lanes) l.rule = LaneRule::None;
  for (auto* sign : world().find_components<RoadSign>()) {
    if (sign->kind == SignKind::SpeedLimit || sign->kind == SignKind::Crossing) continue;
    const Vec3 p = sign->game_object().position();
    for (int i = 0; i < graph_.road_lane_count; ++i) {
      auto& lane = graph_.lanes[static_cast<std::size_t>(i)];
      float beside = 0;
      const float s = lane.project(p, &beside);
      if (beside < 1.5f || beside > 5 || s < lane.length() - 16 || flat_distance(p, lane.point_at(s)) > 5) continue;
      lane.rule = sign->kind == SignKind::Stop ? LaneRule::Stop : sign->kind == SignKind::GiveWay ? LaneRule::GiveWay : LaneRule::Priority;
    }
  }
}

// A free place on a lane for a car: not on the player's lanes from the one it is on (nothing
// may start ahead of it), away from the player's start and from other cars.
bool TrafficSystem::free_spot(Random& rng, int* lane_out, float* s_out) const {
  float total = 0;
  for (int i = 0; i < graph_.road_lane_count; ++i) total += graph_.lanes[static_cast<std::size_t>(i)].length();
  const bool keep_clear = (density_ && density_->clearOf) || has_player_;
  const float radius = density_ ? density_->clearRadius : 60;
  float pick = rng.range(0.0f, total);
  int lane = 0;
  while (lane + 1 < graph_.road_lane_count && pick > graph_.lanes[static_cast<std::size_t>(lane)].length())
    pick -= graph_.lanes[static_cast<std::size_t>(lane++)].length();
  const Lane& l = graph_.lanes[static_cast<std::size_t>(lane)];
  const bool on_route = std::find(route_lanes_.begin(), route_lanes_.end(), lane) != route_lanes_.end();
  if (l.length() < 24 || (on_route && !(allowed_lane(lane) && lane != player_lane_))) return false;
  const float s = rng.range(4.0f, l.length() - 14);
  const Vec3 p = l.point_at(s);
  if (density_ && density_->clearOf && flat_distance(p, density_->clearOf->position()) < radius) return false;
  if (keep_clear && has_player_ && flat_distance(p, player_pos_) < radius) return false;
  const bool crowded = std::any_of(cars_.begin(), cars_.end(), [&](const TrafficCarState& c) {
    return c.lane == lane && std::abs(c.s - s) < carLength * 3;
  });
  if (crowded) return false;
  *lane_out = lane;
  *s_out = s;
  return true;
}

// Parked cars keep off the player's lanes both ways and off short lanes, mid-way along them.
void TrafficSystem::park_cars(int count, Random& rng) {
  std::vector<int> candidates;
  for (int i = 0; i < graph_.road_lane_count; ++i) {
    const Lane& l = graph_.lanes[static_cast<std::size_t>(i)];
    const int back = graph_.road_lane(l.to_node, l.from_node);
    const bool route = std::find(route_lanes_.begin(), route_lanes_.end(), i) != route_lanes_.end() ||
                       std::find(route_lanes_.begin(), route_lanes_.end(), back) != route_lanes_.end();
    if (!route && l.walkable && l.length() > 80) candidates.push_back(i);
  }
  for (int n = 0; n < count && !candidates.empty(); ++n) {
    const std::size_t k = static_cast<std::size_t>(rng.range(0, static_cast<int>(candidates.size())));
    const Lane& l = graph_.lanes[static_cast<std::size_t>(candidates[k])];
    make_car(candidates[k], rng.range(25.0f, l.length() - 35), 0, 0, rng);
    cars_.back().parked = true;
    car_extra_.back().next = -1;
    place_car(cars_.size() - 1);
    candidates.erase(candidates.begin() + static_cast<long>(k));  // one a lane
  }
}

std::size_t TrafficSystem::add_parked_car(int lane, float s) {
  if (!rng_) rng_ = std::make_unique<Random>(1);
  make_car(lane, s, 0, 0, *rng_);
  cars_.back().parked = true;
  car_extra_.back().next = -1;
  place_car(cars_.size() - 1);
  return cars_.size() - 1;
}

const TrafficCarState* TrafficSystem::car_by_id(int id) const {
  for (const auto& c : cars_)
    if (c.id == id) return &c;
  return nullptr;
}

// The other lane clear for 100 m beyond the parked car: no car coming on it (or passing
// there itself) and no player near.
bool TrafficSystem::may_pass(std::size_t i, const TrafficCarState& parked) const {
  const Lane& l = graph_.lanes[static_cast<std::size_t>(cars_[i].lane)];
  if (l.connector || l.length() - parked.s < 20) return false;
  const int back = graph_.road_lane(l.to_node, l.from_node);
  if (back < 0) return false;
  constexpr float kClear = 100;
  if (has_player_ && flat_distance(player_pos_, parked.position) < kClear) return false;
  for (std::size_t k = 0; k < cars_.size(); ++k) {
    const auto& o = cars_[k];
    if (k == i || o.parked) continue;
    const bool other_lane = o.lane == back || graph_.lanes[static_cast<std::size_t>(o.lane)].out_lane == back;
    const bool passing_here = car_extra_[k].passing == parked.id;
    if ((other_lane || passing_here) && flat_distance(o.position, parked.position) < kClear) return false;
  }
  return true;
}

// How far left of its lane a passing car drives: over into the other lane from 10 m behind the
// parked car, back 10 m past it.
float TrafficSystem::pass_offset(std::size_t i) const {
  const auto* p = car_by_id(car_extra_[i].passing);
  if (!p) return 0;
  const float s = cars_[i].s;
  const float in = std::clamp((s - (p->s - carLength - 12)) / 8, 0.0f, 1.0f);
  const float out = std::clamp(((p->s + carLength + 10) - s) / 8, 0.0f, 1.0f);
  const float t = std::min(in, out);
  return -4.5f * t * t * (3 - 2 * t);
}

void TrafficSystem::spawn_cars(int count, Random& rng) {
  for (int tries = 0; static_cast<int>(cars_.size()) < count && tries < count * 40; ++tries) {
    int lane = 0;
    float s = 0;
    if (free_spot(rng, &lane, &s)) make_car(lane, s, -1, rng.range(0.75f, 0.95f), rng);
  }
}

// Hit by the player, a car leaves its lane to the simulation, and some time later, once out of
// the way, comes back elsewhere as traffic; a pedestrian falls and stays down.
void TrafficSystem::knock(bool car, int id) {
  if (car) {
    for (std::size_t i = 0; i < cars_.size(); ++i) {
      if (cars_[i].id != id || car_extra_[i].knocked >= 0 || !cars_[i].object) continue;
      car_extra_[i].knocked = time_;
      if (auto* rb = cars_[i].object->get_component<Rigidbody>()) {
        rb->set_kinematic(false);
        rb->set_velocity(cars_[i].heading * cars_[i].speed);
      }
      cars_[i].speed = 0;
      cars_[i].braking = true;
    }
    return;
  }
  for (auto& p : peds_)
    if (p.id == id) p.state = WalkState::Down;
}

void TrafficSystem::step_knocked(std::size_t i) {
  auto& c = cars_[i];
  auto& x = car_extra_[i];
  c.position = c.object->position();
  if (time_ - x.knocked < x.knockedFor || !rng_) return;
  int lane = 0;
  float s = 0;
  if (!free_spot(*rng_, &lane, &s)) return;  // tried again next step
  if (auto* rb = c.object->get_component<Rigidbody>()) {
    rb->set_velocity({});
    rb->set_angular_velocity({});
    rb->set_kinematic(true);
  }
  x.knocked = -1;
  x.passing = -1;
  x.hold = -1;  // back as ordinary traffic
  x.knockedFor = kKnockedFor;
  c.parked = false;
  c.lane = lane;
  c.s = s;
  c.braking = false;
  x.next = choose_next(i, lane);
  x.stopped_at_line = false;
  x.arrived = -1;
  place_car(i);
  if (auto* rb = c.object->get_component<Rigidbody>()) rb->teleport();
}

void TrafficSystem::make_car(int lane, float s, float speed, float factor, Random& rng) {
  TrafficCarState c;
  c.id = next_id_++;
  c.lane = lane;
  c.s = s;
  Car extra;
  extra.factor = factor;
  extra.knockedFor = kKnockedFor;
  c.speed = speed >= 0 ? speed : factor * limit_ / 3.6f * 0.6f;
  extra.parts = build_car_body(world(), *this, c.id, rng);
  c.object = extra.parts.root;
  cars_.push_back(c);
  car_extra_.push_back(std::move(extra));
  if (!graph_.lanes[static_cast<std::size_t>(lane)].connector) car_extra_.back().next = choose_next(cars_.size() - 1, lane);
  place_car(cars_.size() - 1);
}

std::size_t TrafficSystem::add_car(int lane, float s, float speed, int next) {
  if (!rng_) rng_ = std::make_unique<Random>(1);
  make_car(lane, s, speed, 0.9f, *rng_);
  if (next >= 0) car_extra_.back().next = next;
  return cars_.size() - 1;
}

int TrafficSystem::stage_car_ahead(int lane, float s, float speed) {
  if (!is_road_lane(lane) || !on_lane(lane, s) || !(speed >= 0 && std::isfinite(speed))) return -1;
  const std::size_t i = add_car(lane, s, speed);
  car_extra_[i].hold = speed;
  car_extra_[i].knockedFor = 3;
  return static_cast<int>(i);
}

bool TrafficSystem::priority_into(int lane, int node, int from_lane, float length) const {
  const Lane& l = graph_.lanes[static_cast<std::size_t>(lane)];
  if (lane == from_lane || l.connector || l.to_node != node || l.length() < length) return false;
  return l.rule != LaneRule::GiveWay && l.rule != LaneRule::Stop;
}

int TrafficSystem::priority_lane(int node, int from_lane, float length) const {
  for (int k = 0; k < graph_.road_lane_count; ++k)
    if (priority_into(k, node, from_lane, length)) return k;
  return -1;
}

// Of the lanes with priority, one with nobody between the spot and its line where there is
// one: a car queued at the line would hold the staged one back.
int TrafficSystem::stage_priority_car(int node, int from_lane, float distance, float speed) {
  if (!is_road_lane(from_lane) || graph_.lanes[static_cast<std::size_t>(from_lane)].to_node != node || !(distance >= 0)) return -1;
  int lane = -1;
  for (int k = 0; k < graph_.road_lane_count; ++k) {
    if (!priority_into(k, node, from_lane, distance + 1)) continue;
    const float from = graph_.lanes[static_cast<std::size_t>(k)].length() - distance - carLength * 2;
    const bool clear = std::none_of(cars_.begin(), cars_.end(), [&](const TrafficCarState& c) { return c.lane == k && c.s > from; });
    if (lane < 0 || clear) lane = k;
    if (clear) break;
  }
  if (lane < 0) return -1;
  return stage_car_ahead(lane, graph_.lanes[static_cast<std::size_t>(lane)].length() - distance, speed);
}

// ------------------------------------------------------------------ the player

void TrafficSystem::track_player() {
  has_player_ = false;
  auto* reg = world().service<VehicleRegistry>();
  VehicleController* v = reg ? reg->active_player_vehicle() : nullptr;
  if (!v) return;
  has_player_ = true;
  player_pos_ = v->game_object().position();
  player_on_lane_.assign(graph_.lanes.size(), {});
  player_heading_ = flat(v->game_object().forward());
  auto* rb = v->game_object().get_component<Rigidbody>();
  player_vel_ = rb ? flat(rb->velocity()) : Vec3{};
  player_lane_ = lane_at(player_pos_, player_heading_, &player_s_);
  player_still_ = player_vel_.length() < 0.5f ? player_still_ + time().fixed_delta_time : 0;
  for (std::size_t i = 0; i < route_lanes_.size(); ++i)
    if (route_lanes_[i] == player_lane_ && player_lane_ >= 0) player_progress_ = std::max(player_progress_, static_cast<int>(i));
}

bool TrafficSystem::allowed_lane(int lane) const {
  for (std::size_t i = 0; i < route_lanes_.size(); ++i)
    if (route_lanes_[i] == lane) return static_cast<int>(i) <= player_progress_;
  return true;
}

// The player in the node's box, or coming into it: from behind the car on its own lane, never.
// A player who has to give way to the car (at a give-way or stop line with no working light,
// the car's lane with priority) is coming only once it could no longer stop at its line: the
// car does not stand back for one waiting or slowing there.
bool TrafficSystem::player_near_node(int node, int own_lane, float own_s) const {
  if (!has_player_) return false;
  if (player_lane_ == own_lane && player_s_ < own_s) return false;
  const Vec3 c = graph_.node_positions[static_cast<std::size_t>(node)];
  const float d = flat_distance(player_pos_, c);
  if (d < kNodeBox) return true;
  const Vec3 to = flat(c - player_pos_) / std::max(d, 0.01f);
  const float closing = Vec3::dot(player_vel_, to);
  const bool yields = player_gives_way(node, own_lane);
  if (closing > 0.4f && d < 14 + closing * 4.5f) {
    if (!yields) return true;
    const float to_line = graph_.lanes[static_cast<std::size_t>(player_lane_)].length() - player_s_ - carLength / 2;
    if (closing * closing / (2 * kPlayerBrake) + 0.5f > to_line) return true;
  }
  if (yields) return false;
  // waiting to go at the node on a lane that is not held by red (a player parked there for
  // long is not waiting)
  if (player_lane_ >= 0 && d < 25 && player_still_ < 6) {
    const Lane& pl = graph_.lanes[static_cast<std::size_t>(player_lane_)];
    if (pl.to_node == node && shown_phase(pl.light) != 2 && closing > -0.2f && player_vel_.length() < 0.5f) return true;
  }
  return false;
}

// The player on a give-way or stop lane into `node` that no working light rules, and the car's
// own lane there without such a sign: the player has to let the car go first.
bool TrafficSystem::player_gives_way(int node, int own_lane) const {
  if (player_lane_ < 0 || own_lane < 0) return false;
  const Lane& pl = graph_.lanes[static_cast<std::size_t>(player_lane_)];
  const Lane& own = graph_.lanes[static_cast<std::size_t>(own_lane)];
  const auto yielding = [](const Lane& l) { return l.rule == LaneRule::GiveWay || l.rule == LaneRule::Stop; };
  return pl.to_node == node && !own.connector && yielding(pl) && shown_phase(pl.light) < 0 && !yielding(own);
}

// ------------------------------------------------------------------ choosing the way

int TrafficSystem::choose_next(std::size_t i, int road_lane) {
  const Lane& l = graph_.lanes[static_cast<std::size_t>(road_lane)];
  std::vector<int> ok, any;
  for (int c : l.next) {
    any.push_back(c);
    if (allowed_lane(graph_.lanes[static_cast<std::size_t>(c)].out_lane)) ok.push_back(c);
  }
  (void)i;
  const auto& from = ok.empty() ? any : ok;
  if (from.empty()) return -1;
  return from[static_cast<std::size_t>(rng_ ? rng_->range(0, static_cast<int>(from.size())) : 0)];
}

// ------------------------------------------------------------------ stepping

void TrafficSystem::step(float dt) {
  time_ += dt;
  track_player();
  for (std::size_t i = 0; i < cars_.size(); ++i) step_car(i, dt);
  for (std::size_t i = 0; i < peds_.size(); ++i) step_ped(i, dt);
}

void TrafficSystem::step_car(std::size_t i, float dt) {
  if (car_extra_[i].knocked >= 0) return step_knocked(i);
  auto& c = cars_[i];
  if (c.parked) {
    c.speed = 0;
    return place_car(i);
  }
  if (const int p = car_extra_[i].passing; p >= 0) {
    const auto* parked = car_by_id(p);
    if (!parked || c.lane != parked->lane || c.s > parked->s + carLength + 10) car_extra_[i].passing = -1;
  }
  const float a = car_accel(i);
  c.speed = std::max(0.0f, c.speed + a * dt);
  c.braking = a < -0.6f || c.speed < 0.05f;
  advance(i, c.speed * dt);
  const Lane& l = graph_.lanes[static_cast<std::size_t>(c.lane)];
  const int nxt = l.connector ? c.lane : car_extra_[i].next;
  c.blinker = 0;
  if (nxt >= 0 && (l.connector || l.length() - c.s < 40)) {
    const LaneTurn t = graph_.lanes[static_cast<std::size_t>(nxt)].turn;
    c.blinker = t == LaneTurn::Left || t == LaneTurn::Back ? -1 : t == LaneTurn::Right ? 1 : 0;
  }
  if (car_extra_[i].passing >= 0) c.blinker = -1;
  place_car(i);
}

// Moves the car along its lane and on into the next ones.
void TrafficSystem::advance(std::size_t i, float ds) {
  auto& c = cars_[i];
  auto& x = car_extra_[i];
  c.s += ds;
  for (int guard = 0; guard < 4; ++guard) {
    const Lane& l = graph_.lanes[static_cast<std::size_t>(c.lane)];
    if (c.s < l.length()) break;
    const int next = l.connector ? l.out_lane : x.next;
    if (next < 0) {  // nowhere to go: wait at the end
      c.s = l.length();
      c.speed = 0;
      break;
    }
    c.s -= l.length();
    c.lane = next;
    x.stopped_at_line = false;
    x.arrived = -1;
    if (!graph_.lanes[static_cast<std::size_t>(next)].connector) x.next = choose_next(i, next);
  }
}

// The intelligent driver model towards the nearest thing ahead.
float TrafficSystem::car_accel(std::size_t i) {
  const auto& c = cars_[i];
  const Lane& l = graph_.lanes[static_cast<std::size_t>(c.lane)];
  float v0 = car_extra_[i].factor * limit_ / 3.6f;
  auto turn_speed = [&](int conn) {
    const LaneTurn t = graph_.lanes[static_cast<std::size_t>(conn)].turn;
    return t == LaneTurn::Straight ? v0 : kTurnSpeed[static_cast<int>(t)];
  };
  if (l.connector) v0 = std::min(v0, turn_speed(c.lane));
  else if (car_extra_[i].next >= 0)
    v0 = std::min(v0, std::sqrt(std::pow(turn_speed(car_extra_[i].next), 2.0f) + 2 * 1.2f * std::max(0.0f, l.length() - c.s)));
  if (car_extra_[i].passing >= 0) v0 = std::min(v0, 7.0f);
  if (car_extra_[i].hold >= 0) v0 = std::min(v0, car_extra_[i].hold);
  v0 = std::max(v0, 0.5f);
  float lead = 0;
  const float gap = obstacle_ahead(i, &lead);
  const float v = c.speed;
  float acc = accel * (1 - std::pow(v / v0, 4.0f));
  if (gap < kFar / 2) {
    const float want = minGap + std::max(0.0f, v * timeGap + v * (v - lead) / (2 * std::sqrt(accel * comfortBrake)));
    acc -= accel * std::pow(want / std::max(gap, 0.05f), 2.0f);
  }
  return std::clamp(acc, -9.0f, accel);
}

// The gap from the front bumper to the nearest thing ahead (kFar: none) and its speed.
float TrafficSystem::obstacle_ahead(std::size_t i, float* lead_speed) {
  const auto& c = cars_[i];
  *lead_speed = 0;
  float best = kFar;
  const Lane& here = graph_.lanes[static_cast<std::size_t>(c.lane)];
  auto& x = car_extra_[i];
  const int next = here.connector ? -1 : x.next;
  GapAhead g = gap_along(c.lane, c.s, next, 90, x.passing);
  if (g.found && !g.player && g.distance < 30) {
    const auto* ahead = car_by_id(g.car_id);
    if (ahead && ahead->parked && ahead->lane == c.lane && x.passing < 0 && may_pass(i, *ahead)) {
      x.passing = ahead->id;
      g = gap_along(c.lane, c.s, next, 90, x.passing);
    }
  }
  // gap_ahead measures from a centre to the one ahead's back; from the front bumper here
  if (g.found && !(g.car_id == c.id)) {
    best = g.distance - carLength / 2;
    *lead_speed = g.speed;
  }
  const Lane& l = graph_.lanes[static_cast<std::size_t>(c.lane)];
  if (!l.connector) {
    const float line = stop_before_node(i);
    if (line < best) best = line, *lead_speed = 0;
  }
  const float ped = ped_block(i, 35);
  if (ped < best) best = ped, *lead_speed = 0;
  return best;
}

// The gap to the stop line while the car may not go on; kFar when it may.
float TrafficSystem::stop_before_node(std::size_t i) {
  auto& c = cars_[i];
  auto& x = car_extra_[i];
  const Lane& l = graph_.lanes[static_cast<std::size_t>(c.lane)];
  const float to_line = l.length() - c.s - carLength / 2;
  if (to_line > 60) return kFar;
  if (to_line < 12 && x.arrived < 0) x.arrived = time_;
  if (to_line < 2.5f && c.speed < 0.2f) x.stopped_at_line = true;
  // once the nose is over the line it goes on
  if (to_line < -0.2f && c.speed > 1) return kFar;
  // the model keeps its gap at rest from what it stops for: at a line, the line is the gap's end
  return may_enter(i) ? kFar : std::max(0.0f, to_line - 0.3f) + minGap;
}

bool TrafficSystem::may_enter(std::size_t i) {
  auto& c = cars_[i];
  auto& x = car_extra_[i];
  const Lane& l = graph_.lanes[static_cast<std::size_t>(c.lane)];
  if (x.next < 0) return false;
  const float to_line = l.length() - c.s - carLength / 2;
  const int phase = shown_phase(l.light);
  if (phase == 2) return false;
  if (phase == 1 && to_line > c.speed * c.speed / (2 * 3.5f) + 0.5f) return false;
  if (phase < 0) {
    if (l.rule == LaneRule::Stop && !x.stopped_at_line) return false;
    if ((l.rule == LaneRule::Stop || l.rule == LaneRule::GiveWay)) {
      for (int other : priority_cars_approaching(l.to_node, c.lane, 40)) {
        const auto& o = cars_[static_cast<std::size_t>(other)];
        const int oc = car_extra_[static_cast<std::size_t>(other)].next;
        // a car that waits itself is not coming; the node's own check keeps two from entering at once
        if (oc >= 0 && graph_.conflict(x.next, oc) && o.speed > 1) return false;
      }
    }
    if (l.rule == LaneRule::None && x.arrived >= 0) {
      for (std::size_t k = 0; k < cars_.size(); ++k) {
        const auto& ok = car_extra_[k];
        const Lane& ol = graph_.lanes[static_cast<std::size_t>(cars_[k].lane)];
        if (k == i || ol.connector || ol.to_node != l.to_node || ok.arrived < 0 || ok.next < 0 || ol.rule != LaneRule::None) continue;
        const bool earlier = ok.arrived < x.arrived || (ok.arrived == x.arrived && cars_[k].id < c.id);
        if (earlier && graph_.conflict(x.next, ok.next)) return false;
      }
    }
  }
  // nothing crossing the node across its way, room where it goes, and no player about
  for (std::size_t k = 0; k < cars_.size(); ++k) {
    if (k == i) continue;
    const auto& o = cars_[k];
    const Lane& ol = graph_.lanes[static_cast<std::size_t>(o.lane)];
    if (ol.connector && ol.to_node == l.to_node && graph_.conflict(x.next, o.lane)) return false;
    if (o.lane == graph_.lanes[static_cast<std::size_t>(x.next)].out_lane && o.s < carLength * 1.5f + minGap) return false;
  }
  return !player_near_node(l.to_node, c.lane, c.s);
}

// ------------------------------------------------------------------ queries

GapAhead TrafficSystem::gap_ahead(int lane, float s, float range) const { return gap_along(lane, s, -1, range); }

// Along the lane and on: a road lane goes on by `next` (or its only connector), a connector by
// its road lane.
GapAhead TrafficSystem::gap_along(int lane, float s, int next, float range, int ignore) const {
  GapAhead best;
  if (lane < 0 || lane >= static_cast<int>(graph_.lanes.size())) return best;
  int pieces[3] = {lane, -1, -1};
  float offset[3] = {-s, 0, 0};
  for (int k = 1; k < 3; ++k) {
    const Lane& prev = graph_.lanes[static_cast<std::size_t>(pieces[k - 1])];
    int nxt = prev.connector ? prev.out_lane : k == 1 && next >= 0 ? next : prev.next.size() == 1 ? prev.next[0] : -1;
    if (nxt < 0 || offset[k - 1] + prev.length() > range) break;
    pieces[k] = nxt;
    offset[k] = offset[k - 1] + prev.length();
  }
  auto consider = [&](float d, float v, bool player, int id) {
    if (d < 0.01f || d > range || (best.found && d >= best.distance)) return;
    best = {true, player, id, d, v};
  };
  for (int k = 0; k < 3 && pieces[k] >= 0; ++k) {
    for (const auto& o : cars_)
      if (o.lane == pieces[k] && o.id != ignore) consider(offset[k] + o.s - carLength / 2, o.speed, false, o.id);
    if (has_player_) {
      const Lane& pl = graph_.lanes[static_cast<std::size_t>(pieces[k])];
      float beside = 0;
      const float ps = player_along(pieces[k], &beside);
      if (std::abs(beside) < 2.6f && ps > 0.01f && ps < pl.length() - 0.01f)
        consider(offset[k] + ps - carLength / 2, std::max(0.0f, Vec3::dot(player_vel_, pl.heading_at(ps))), true, -1);
    }
  }
  return best;
}

float TrafficSystem::player_along(int lane, float* beside) const {
  const auto i = static_cast<std::size_t>(lane);
  if (player_on_lane_.size() != graph_.lanes.size()) player_on_lane_.assign(graph_.lanes.size(), {});
  OnLane& o = player_on_lane_[i];
  if (!o.known) {
    o.known = true;
    o.along = graph_.lanes[i].project(player_pos_, &o.beside);
  }
  *beside = o.beside;
  return o.along;
}

int TrafficSystem::lane_at(Vec3 p, Vec3 heading, float* s) const {
  const Vec3 h = flat(heading);
  LaneMemo& m = lane_memo_;
  if (!m.valid || !(m.p == p) || !(m.heading == h)) {
    m.valid = true, m.p = p, m.heading = h;
    m.lane = find_lane(p, h, &m.s);
  }
  if (s && m.lane >= 0) *s = m.s;
  return m.lane;
}

int TrafficSystem::find_lane(Vec3 p, Vec3 h, float* s) const {
  int best = -1;
  float best_d = 3;
  for (int i = 0; i < graph_.road_lane_count; ++i) {
    const Lane& l = graph_.lanes[static_cast<std::size_t>(i)];
    float beside = 0;
    const float ls = l.project(p, &beside);
    if (std::abs(beside) >= best_d || ls <= 0 || ls >= l.length()) continue;
    if (h.length() > 0.1f && Vec3::dot(h, l.heading_at(ls)) < 0.5f * h.length()) continue;
    best = i, best_d = std::abs(beside);
    if (s) *s = ls;
  }
  return best;
}

std::vector<int> TrafficSystem::priority_cars_approaching(int node, int from_lane, float distance) const {
  std::vector<int> out;
  for (std::size_t k = 0; k < cars_.size(); ++k) {
    const auto& o = cars_[k];
    if (o.lane == from_lane) continue;
    const Lane& ol = graph_.lanes[static_cast<std::size_t>(o.lane)];
    if (ol.connector || ol.to_node != node || ol.length() - o.s > distance) continue;
    if (from_lane >= 0 && (ol.rule == LaneRule::GiveWay || ol.rule == LaneRule::Stop)) continue;
    out.push_back(static_cast<int>(k));
  }
  return out;
}

int TrafficSystem::junction_near(Vec3 p, float radius) const {
  int best = -1;
  for (std::size_t n = 0; n < graph_.nodes.size(); ++n) {
    int arriving = 0;
    for (int i = 0; i < graph_.road_lane_count; ++i) arriving += graph_.lanes[static_cast<std::size_t>(i)].to_node == static_cast<int>(n);
    const float d = flat_distance(p, graph_.node_positions[n]);
    if (arriving >= 3 && d < radius) best = static_cast<int>(n), radius = d;
  }
  return best;
}

int TrafficSystem::crossing_near(Vec3 p, float radius) const {
  int best = -1;
  for (std::size_t c = 0; c < crossings.size(); ++c) {
    const float d = flat_distance(p, crossings[c].position);
    if (d < radius) best = static_cast<int>(c), radius = d;
  }
  return best;
}

std::vector<int> TrafficSystem::pedestrians_at_crossing(int crossing, float margin) const {
  std::vector<int> out;
  if (crossing < 0 || crossing >= static_cast<int>(crossings.size())) return out;
  for (std::size_t i = 0; i < peds_.size(); ++i) {
    const auto& p = peds_[i];
    if (p.crossing == crossing && p.state != WalkState::Walking &&
        flat_distance(p.position, crossings[static_cast<std::size_t>(crossing)].position) < margin)
      out.push_back(static_cast<int>(i));
  }
  return out;
}

std::vector<int> TrafficSystem::pedestrians_on_road_near(Vec3 at, float radius) const {
  std::vector<int> out;
  for (std::size_t i = 0; i < peds_.size(); ++i)
    if (peds_[i].state != WalkState::Walking && flat_distance(peds_[i].position, at) < radius) out.push_back(static_cast<int>(i));
  return out;
}

// One hit a body: a car already knocked aside (the simulation's until it drives again) or a
// pedestrian already down is not hit anew by the contacts that follow the first.
bool TrafficSystem::already_hit(bool car, int id) const {
  if (car) {
    for (std::size_t i = 0; i < cars_.size(); ++i)
      if (cars_[i].id == id) return car_extra_[i].knocked >= 0;
    return false;
  }
  for (const auto& p : peds_)
    if (p.id == id) return p.state == WalkState::Down;
  return false;
}

void TrafficSystem::report_hit(bool car, int id, float speed) {
  if (already_hit(car, id)) return;
  if (car) on_player_hit_car.run(id, speed);
  else on_player_hit_pedestrian.run(id, speed);
  knock(car, id);
}

void TrafficSystem::place_car(std::size_t i) {
  auto& c = cars_[i];
  const Lane& l = graph_.lanes[static_cast<std::size_t>(c.lane)];
  c.heading = l.heading_at(c.s);
  c.offset = c.parked ? 1.2f : pass_offset(i);
  c.position = l.point_at(c.s) + flat_right(c.heading) * c.offset;
  const Vec3 front = l.point_at(c.s + 1.5f), back = l.point_at(c.s - 1.5f);
  const Vec3 d = front - back;
  const float yaw = std::atan2(d.x, d.z) * kRadToDeg;
  const float pitch = -std::atan2(d.y, std::hypot(d.x, d.z)) * kRadToDeg;
  pose_car_body(car_extra_[i].parts, c.position, Quat::euler(pitch, yaw, 0), c.braking && !c.parked, c.parked ? 2 : c.blinker, time_,
                night_ && !c.parked);
  const float away = has_player_ ? flat_distance(c.position, player_pos_) : 0;
  show_body(car_extra_[i].parts.model, away < carDrawDistance);
  physical_body(car_extra_[i].parts.root, car_extra_[i].parts.body, away < physicsDistance);
}

// ------------------------------------------------------------------ bodies

void TrafficBody::on_collision_enter(const Collision& c) {
  if (!system || !c.game_object) return;
  auto* reg = world().service<VehicleRegistry>();
  VehicleController* player = reg ? reg->active_player_vehicle() : nullptr;
  const bool by_player = c.game_object->tag() == "Player" ||
                         (player && c.rigidbody && &c.rigidbody->game_object() == &player->game_object());
  if (by_player) system->report_hit(car, id, c.relative_speed);
}

}  // namespace mw
