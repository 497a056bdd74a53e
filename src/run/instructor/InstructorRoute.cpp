#include "run/instructor/InstructorRoute.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/physics/physics.h"
#include "run/rules/BlinkerCheck.h"
#include "run/level/CheckPoint.h"
#include "run/level/Level.h"
#include "run/instructor/RoadBend.h"
#include "run/rules/RuleTrafficLight.h"
#include "run/rules/StopZone.h"

namespace {

using mw::Vec3;
using Turn = InstructorRoute::Turn;

Vec3 flat(Vec3 v) { return {v.x, 0, v.z}; }
Vec3 unit(Vec3 v) {
  const float l = v.length();
  return l > 1e-5f ? v / l : Vec3{0, 0, 1};
}
// The right-hand side of a heading on the ground.
Vec3 right_of(Vec3 h) { return {h.z, 0, -h.x}; }

// What a level holds of one kind, shown or still hidden.
template <typename T>
std::vector<T*> under(mw::GameObject& root) {
  return root.get_components_in_children<T>(true);
}

// The checkpoints from the active one along their next points, up to the finish.
std::vector<CheckPoint*> chain(Level& level) {
  CheckPoint* at = nullptr;
  for (auto* cp : under<CheckPoint>(level.game_object()))
    if (cp->game_object().active_self() && !at) at = cp;
  std::vector<CheckPoint*> out;
  while (at && out.size() < 64) {
    out.push_back(at);
    if (at->checkPointType == CheckPointType::FinishPoint || !at->nextPoint) break;
    at = at->nextPoint->get_component<CheckPoint>();
  }
  return out;
}

float box_depth(mw::GameObject& o, Vec3 along) {
  auto* box = o.get_component<mw::BoxCollider>();
  if (!box) return 0;
  const Vec3 local = o.rotation().conjugate() * along;
  return std::abs(local.x) * box->size.x + std::abs(local.z) * box->size.z;
}

// The level's bends in the order it drives them (its own children, as the level lists them).
std::vector<RoadBend*> bends_of(Level& level) {
  std::vector<RoadBend*> out;
  for (auto* c : level.game_object().children())
    if (auto* b = c->get_component<RoadBend>()) out.push_back(b);
  return out;
}

// Builds the lane: straight runs between the checkpoints, an arc beside each bend of the road,
// a quarter circle where the next checkpoint lies on a crossing road.
class LaneBuilder {
 public:
  LaneBuilder(InstructorRoute& r, const InstructorRouteShape& shape, Vec3 start, Vec3 heading, std::vector<RoadBend*> bends)
      : r_(r), shape_(shape), cur_(start), h_(heading), bends_(std::move(bends)) {
    add(start);
  }

  void reach(Vec3 target) {
    while (next_ < bends_.size() && bend_before(*bends_[next_], target)) follow(*bends_[next_++]);
    const Vec3 d = target - cur_;
    const float beside = Vec3::dot(d, right_of(h_));
    if (std::abs(beside) <= shape_.laneOffset + 2) {
      cur_ = cur_ + h_ * Vec3::dot(d, h_);
      add(cur_);
      return;
    }
    const Turn side = beside > 0 ? Turn::right : Turn::left;
    const Vec3 h2 = beside > 0 ? right_of(h_) : -right_of(h_);
    const Vec3 lane2 = target + right_of(h2) * shape_.laneOffset;
    const Vec3 corner = cur_ + h_ * Vec3::dot(lane2 - cur_, h_);
    const float radius = side == Turn::right ? shape_.rightTurnRadius : shape_.leftTurnRadius;
    const Vec3 centre = corner - h_ * radius + h2 * radius;
    InstructorRoute::Corner c;
    c.side = side;
    c.speed = side == Turn::right ? shape_.rightTurnSpeed : shape_.leftTurnSpeed;
    add(corner - h_ * radius);
    c.from = r_.at.back();
    constexpr int kSteps = 10;
    for (int i = 1; i <= kSteps; ++i) {
      const float a = static_cast<float>(i) / kSteps * mw::kPi / 2;
      add(centre - h2 * (radius * std::cos(a)) + h_ * (radius * std::sin(a)));
    }
    c.to = r_.at.back();
    r_.corners.push_back(c);
    h_ = h2;
    cur_ = corner + h2 * Vec3::dot(target - corner, h2);
    add(cur_);
  }
  // A run-out past the finish, so the car has somewhere to look while it stops.
  void run_out(float metres) { add(cur_ + h_ * metres); }

 private:
  // The bend begins on the road ahead, abreast of the lane, and before `target` along it.
  bool bend_before(const RoadBend& b, Vec3 target) const {
    const Vec3 d = flat(b.game_object().position()) - cur_;
    const float along = Vec3::dot(d, h_), beside = Vec3::dot(d, right_of(h_));
    const bool abreast = std::abs(beside + shape_.laneOffset) < 1.5f;
    const bool facing = Vec3::dot(unit(flat(b.game_object().forward())), h_) > 0.95f;
    return abreast && facing && along > -1 && along < Vec3::dot(flat(target) - cur_, h_) + 1;
  }

  // Straight to where the bend begins, then the lane's arc: inside the road's on a right-hand
  // bend, outside it on a left-hand one.
  void follow(const RoadBend& b) {
    cur_ = cur_ + h_ * Vec3::dot(flat(b.game_object().position()) - cur_, h_);
    add(cur_);
    const Vec3 centre = b.Centre();
    const Vec3 inward = right_of(h_) * (b.side() == Turn::right ? 1.0f : -1.0f);
    const float radius = std::max(1.0f, Vec3::distance(cur_, centre));
    const float sweep = std::abs(b.angle) * mw::kDegToRad;
    InstructorRoute::Corner c;
    c.side = b.side();
    c.bend = true;
    c.speed = std::sqrt(shape_.bendLateral * radius) * 3.6f;
    c.from = r_.at.back();
    const int steps = std::max(2, static_cast<int>(std::ceil(sweep * radius / 2)));
    for (int i = 1; i <= steps; ++i) {
      const float a = sweep * static_cast<float>(i) / static_cast<float>(steps);
      add(centre - inward * (radius * std::cos(a)) + h_ * (radius * std::sin(a)));
    }
    c.to = r_.at.back();
    r_.corners.push_back(c);
    h_ = unit(h_ * std::cos(sweep) + inward * std::sin(sweep));
    cur_ = r_.points.back();
  }

  void add(Vec3 p) {
    p = flat(p);
    if (!r_.points.empty() && Vec3::distance(p, r_.points.back()) < 0.01f) return;
    r_.at.push_back(r_.points.empty() ? 0 : r_.at.back() + Vec3::distance(p, r_.points.back()));
    r_.points.push_back(p);
  }
  InstructorRoute& r_;
  const InstructorRouteShape& shape_;
  Vec3 cur_, h_;
  std::vector<RoadBend*> bends_;
  std::size_t next_ = 0;
};

// Each corner's blinker from well before it to its end; each blinker check's side from before
// its volume to past it (a check with no corner of its own still wants the blinker).
void plan_signals(InstructorRoute& r, Level& level, const InstructorRouteShape& shape) {
  // A bend of the road is not a turn: no blinker.
  for (auto& c : r.corners)
    if (!c.bend) r.signals.push_back({c.from - shape.signalAhead, c.to + 2, c.side});
  for (auto* b : under<BlinkerCheck>(level.game_object())) {
    float beside = 0;
    const float s = r.locate(b->game_object().position(), &beside);
    if (std::abs(beside) > 6) continue;
    const float half = box_depth(b->game_object(), unit(r.point_at(s + 1) - r.point_at(s))) / 2;
    auto covered = std::find_if(r.signals.begin(), r.signals.end(), [&](const InstructorRoute::Signal& g) {
      return g.side == b->turn && g.from <= s - half - shape.carHalfLength - 10 && g.to >= s + half;
    });
    if (covered == r.signals.end()) r.signals.push_back({s - half - shape.carHalfLength - 20, s + half + 2, b->turn});
  }
  std::sort(r.signals.begin(), r.signals.end(), [](auto& a, auto& b) { return a.from < b.from; });
}

// Stop zones: rest at the zone's middle. Lights: rest before the stop-line volume.
void plan_stops(InstructorRoute& r, Level& level, const InstructorRouteShape& shape) {
  for (auto* z : under<StopZone>(level.game_object())) {
    float beside = 0;
    const float s = r.locate(z->game_object().position(), &beside);
    if (std::abs(beside) >= 6) continue;
    const float half = box_depth(z->game_object(), unit(r.point_at(s + 1) - r.point_at(s))) / 2;
    r.stops.push_back({s, z, nullptr, half});
  }
  for (auto* l : under<RuleTrafficLight>(level.game_object())) {
    if (!l->trigger) continue;
    float beside = 0;
    auto& volume = l->trigger->game_object();
    const float s = r.locate(volume.position(), &beside);
    if (std::abs(beside) > 6) continue;
    const float half = box_depth(volume, unit(r.point_at(s + 1) - r.point_at(s))) / 2;
    InstructorRoute::Stop stop{s - half - shape.carHalfLength - 1.0f, nullptr, l};
    for (auto& z : r.stops)
      if (z.zone && z.at < stop.at + 2 && z.at > stop.at - 12) stop.zoneBefore = z.at - z.half;
    r.stops.push_back(stop);
  }
  std::sort(r.stops.begin(), r.stops.end(), [](auto& a, auto& b) { return a.at < b.at; });
}

}  // namespace

Vec3 InstructorRoute::point_at(float s) const {
  if (points.empty()) return {};
  if (s <= 0) return points.front();
  auto it = std::upper_bound(at.begin(), at.end(), s);
  if (it == at.end()) return points.back();
  const auto i = static_cast<std::size_t>(it - at.begin());
  const float t = (s - at[i - 1]) / std::max(1e-5f, at[i] - at[i - 1]);
  return Vec3::lerp(points[i - 1], points[i], t);
}

float InstructorRoute::project(Vec3 p, std::size_t* segment) const {
  p = flat(p);
  if (points.size() < 2) return 0;
  float best = 1e30f, best_s = 0;
  std::size_t best_i = *segment;
  const std::size_t last = std::min(points.size() - 1, *segment + 16);
  for (std::size_t i = *segment; i < last; ++i) {
    const Vec3 a = points[i], ab = points[i + 1] - a;
    const float len2 = std::max(1e-6f, Vec3::dot(ab, ab));
    const float t = std::clamp(Vec3::dot(p - a, ab) / len2, 0.0f, 1.0f);
    const float d = Vec3::distance(p, a + ab * t);
    if (d < best - 1e-4f) best = d, best_i = i, best_s = at[i] + t * (at[i + 1] - at[i]);
  }
  *segment = best_i;
  return best_s;
}

float InstructorRoute::beside(Vec3 p, float s) const {
  const Vec3 h = unit(point_at(s + 0.5f) - point_at(s - 0.5f));
  return Vec3::dot(flat(p) - point_at(s), right_of(h));
}

float InstructorRoute::locate(Vec3 p, float* beside) const {
  float best = 1e30f, best_s = 0;
  for (std::size_t i = 0; i + 1 < points.size(); ++i) {
    std::size_t seg = i;
    const float s = project(p, &seg);
    const float d = Vec3::distance(flat(p), point_at(s));
    if (d < best) best = d, best_s = s;
  }
  if (beside) *beside = best;
  return best_s;
}

InstructorRoute plan_route(Level& level, const InstructorRouteShape& shape) {
  InstructorRoute r;
  r.speedLimit = level.speedLimit;
  r.timeLimit = level.time;
  mw::GameObject* marker = level.LastKnownPosition;
  const Vec3 start = marker ? marker->position() : level.game_object().position();
  const Vec3 heading = unit(flat(marker ? marker->forward() : Vec3{0, 0, 1}));
  LaneBuilder lane(r, shape, start, heading, bends_of(level));
  for (CheckPoint* cp : chain(level)) {
    r.checkpoints.push_back(cp->game_object().position());
    lane.reach(cp->game_object().position());
  }
  lane.run_out(30);
  plan_signals(r, level, shape);
  plan_stops(r, level, shape);
  mw::log::info("run", "instructor: a lane of " + std::to_string(static_cast<int>(r.length())) + " m, " +
                           std::to_string(r.corners.size()) + " corners, " + std::to_string(r.stops.size()) + " stops");
  return r;
}
