#include "run/instructor/Instructor.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "platform/core/application.h"
#include "platform/core/game_object.h"
#include "platform/core/input.h"
#include "platform/core/world.h"
#include "platform/physics/physics.h"
#include "platform/traffic/traffic_light.h"
#include "platform/traffic/traffic_system.h"
#include "platform/ui/ui_driver.h"
#include "platform/ui/widgets.h"
#include "platform/vehicle/vehicle.h"
#include "run/hud/HudMenuManager.h"
#include "run/level/Level.h"
#include "run/level/LevelsManager.h"
#include "run/rules/CarDamageImpact.h"
#include "run/rules/CarStatus.h"
#include "run/rules/RuleTrafficLight.h"
#include "run/rules/StopZone.h"
#include "state/Career.h"
#include "state/MConstants.h"
#include "state/PlayerDataController.h"
#include "state/world_instance.h"

namespace {

// After the driving keys (0), before the UI's pointer (100): what it sets is what the car and
// the HUD read this frame, and its clicks reach the UI this frame.
constexpr int kInstructorOrder = 50;
constexpr float kClickGap = 0.3f;  // seconds between two clicks, as a hand would

class InstructorStage : public mw::InputStage {
 public:
  void process(mw::World& world) override {
    if (auto* i = Instructor::of(world)) i->Drive(world);
  }
};

float wheelbase(const mw::VehicleController& car) {
  float front = -1e9f, rear = 1e9f;
  for (auto& w : car.blueprint.wheels) front = std::max(front, w.position.z), rear = std::min(rear, w.position.z);
  return front > rear ? front - rear : 2.6f;
}

// The speed from which the car stops within `dist` metres at the comfortable rate.
float stopping_speed(float dist, float rate) { return dist <= 0.3f ? 0.0f : std::sqrt(2 * rate * (dist - 0.3f)); }

// A car with priority coming to `node` soon (not one standing at its own line), or any car
// crossing the node now.
bool junction_busy(const mw::TrafficSystem& t, int node, int from_lane, bool give_way, float within_s) {
  const auto& lanes = t.graph().lanes;
  for (const auto& c : t.cars()) {
    const mw::Lane& l = lanes[static_cast<std::size_t>(c.lane)];
    if (l.connector && l.in_lane >= 0 && lanes[static_cast<std::size_t>(l.in_lane)].to_node == node) return true;
  }
  if (!give_way) return false;
  for (int k : t.priority_cars_approaching(node, from_lane, 80)) {
    const auto& c = t.cars()[static_cast<std::size_t>(k)];
    const float left = lanes[static_cast<std::size_t>(c.lane)].length() - c.s;
    if (!c.parked && c.speed > 0.8f && left / c.speed < within_s) return true;
  }
  return false;
}

bool walking_across(const mw::TrafficSystem& t, int crossing) {
  for (int i : t.pedestrians_at_crossing(crossing))
    if (t.pedestrians()[static_cast<std::size_t>(i)].state == mw::WalkState::Crossing) return true;
  return false;
}

bool belt_fastened() {
  auto* app = mw::Application::current();
  return app && app->prefs().get_int("SeatBelt", 0) == 1;
}

}  // namespace

void Instructor::on_create() {
  game::claim(world(), *this);
  if (!world().service<InstructorStage>())
    world().add_input_stage(world().add_service(std::make_shared<InstructorStage>()), kInstructorOrder);
  CarStatus::rule_judged(world()).add(*this, [this](const RuleVerdict& v) { events.emplace_back(v.row->event); });
}

void Instructor::GiveBackXp() {
  if (auto* store = PlayerDataController::of(world()); watching && store && store->playerData.xpoints != xpAtStart) {
    store->playerData.xpoints = xpAtStart;
    store->Save();
  }
}

void Instructor::on_destroy() {
  GiveBackXp();  // a watched run left early (pause, then menu or retry) earns nothing either
  game::release(world(), *this);
}

void Instructor::StartWatchedRun(mw::World& w) {
  Career& career = Career::of(w);
  if (!career.watchNextRun) return;
  career.watchNextRun = false;
  if (of(w)) return;  // a launch-long instructor drives every run already
  // Not kept across scenes: the next retry is the player's again.
  auto& watcher = w.create_object("Instructor").add_component<Instructor>();
  watcher.watching = true;
  if (auto* store = PlayerDataController::of(w)) watcher.xpAtStart = store->playerData.xpoints;
}

bool Instructor::RunOver(mw::World& world) { return HudMenuManager::RunDecided(world); }

void Instructor::Drive(mw::World& w) {
  auto* car = mw::VehicleRegistry::of(w).active_player_vehicle();
  Level* level = LevelsManager::Current(world());
  if (!car || !level || !CarStatus::of(world()) || !enabled() || !game_object().active_in_hierarchy()) return;
  if (plannedFor_ != CarStatus::of(world())) Plan(*car);
  sinceClick_ += w.time().unscaled_delta_time;
  Controls c;
  if (RunOver(w)) phase_ = Phase::Done;
  if (phase_ == Phase::Belt || phase_ == Phase::Engine) Prepare(*car, c);
  if (phase_ == Phase::Drive) {
    Steer(*car, c);
    Pace(*car, c);
    Signal(*car);
  }
  if (phase_ == Phase::Done) {
    c.handbrake = true;
    doneFor_ += w.time().unscaled_delta_time;
    if (quitWhenDone && doneFor_ > 1)
      if (auto* app = mw::Application::current()) app->quit();
  }
  mw::InputState& in = w.input();
  in.set_axis("Vertical", c.throttle);
  in.set_axis("Horizontal", c.steer);
  in.set_button("Handbrake", c.handbrake);
}

void Instructor::Plan(mw::VehicleController& car) {
  plannedFor_ = CarStatus::of(world());
  route_ = plan_route(*LevelsManager::Current(world()), shape);
  stopDone_.assign(route_.stops.size(), false);
  phase_ = Phase::Belt;
  segment_ = 0;
  s_ = route_.project(car.game_object().position(), &segment_);
  restedFor_ = 0;
  doneFor_ = 0;
  maxOffLane = 0;
  FindObstacles();
}

// The level's parked cars and poles (what the crash detector sits on) that stand in the lane.
void Instructor::FindObstacles() {
  obstacles_.clear();
  for (auto* hit : world().find_components<CarDamageImpact>()) {
    mw::GameObject& o = hit->game_object();
    auto* box = o.get_component<mw::BoxCollider>();
    if (!box || !o.active_in_hierarchy()) continue;
    float dist = 0;
    const float at = route_.locate(o.position(), &dist);
    const float right = route_.beside(o.position(), at);
    const float edge = right - box->size.x / 2;
    if (dist > 8 || right < 0 || edge > carHalfWidth + passClearance) continue;
    obstacles_.push_back({at, box->size.z / 2, edge});
  }
}

// How far left of the lane's centre the car keeps at s: clear of an obstacle abreast, eased in
// before it and out after it, and never so far that it touches the centre line.
float Instructor::Aside(float s) const {
  constexpr float kFull = 4, kEase = 14;  // metres before and after at the full shift; of easing
  const float most = shape.laneOffset - 0.3f - carHalfWidth;
  float aside = 0;
  for (const auto& o : obstacles_) {
    const float from = std::abs(s - o.at) - o.halfLength - kFull;
    const float share = from <= 0 ? 1 : std::max(0.0f, 1 - from / kEase);
    aside = std::max(aside, share * (carHalfWidth + passClearance - o.edge));
  }
  return std::min(aside, most);
}

bool Instructor::Press(const std::string& name) {
  if (sinceClick_ < kClickGap) return false;
  if (!mw::UiDriver(world()).click(name).ok()) return false;
  sinceClick_ = 0;
  events.push_back("press " + name);
  return true;
}

// The belt first, then the engine if it is off; the car held on the handbrake meanwhile.
void Instructor::Prepare(mw::VehicleController& car, Controls& out) {
  out.handbrake = true;
  if (phase_ == Phase::Belt) {
    mw::Button* belt = CarStatus::of(world())->seatBeltBtn;
    const bool shown = belt && belt->game_object().active_in_hierarchy();
    if (belt_fastened() || !belt) phase_ = Phase::Engine;
    else if (shown) Press(belt->game_object().name());
    return;
  }
  if (car.engine_running()) {
    if (Career::of(world()).isGameStarted) phase_ = Phase::Drive;
    return;
  }
  Press("EngineStartButton");
}

// Pure pursuit of a point ahead on the lane, turned into the wheel's share of its lock.
void Instructor::Steer(mw::VehicleController& car, Controls& out) {
  const mw::Vec3 pos = car.game_object().position();
  s_ = route_.project(pos, &segment_);
  const float v = std::abs(car.forward_speed_kmh()) / 3.6f;
  const float ahead = std::max(4.5f, v * 0.9f);
  const float aim = s_ + ahead;
  const mw::Vec3 along = route_.point_at(aim + 0.5f) - route_.point_at(aim - 0.5f);
  const mw::Vec3 target = route_.point_at(aim) - mw::Vec3{along.z, 0, -along.x} * Aside(aim) - pos;
  const mw::Vec3 fwd = car.game_object().forward();
  const mw::Vec3 right{fwd.z, 0, -fwd.x};
  const float alpha = std::atan2(mw::Vec3::dot(target, right), mw::Vec3::dot(target, {fwd.x, 0, fwd.z}));
  // The pursuit alone lets a car that runs wide on snow settle beside the lane in a long bend;
  // the cross-track term pulls it back in.
  const float off = route_.beside(pos, s_) + Aside(s_);
  maxOffLane = std::max(maxOffLane, std::abs(off));
  const float angle = (std::atan(2 * wheelbase(car) * std::sin(alpha) / ahead) - std::atan(crossTrackGain * off / (v + 1))) * mw::kRadToDeg;
  const float t = mw::clamp01(v * 3.6f / 120.0f);
  const float lock = mw::lerp(car.blueprint.max_steer_angle, car.blueprint.high_speed_steer_angle, t);
  out.steer = std::clamp(angle / std::max(1.0f, lock), -1.0f, 1.0f);
}

// The nearest place ahead where the car must be at rest, as a distance; a large number when none.
float Instructor::StopAhead(float speed_mps) {
  for (std::size_t i = 0; i < route_.stops.size(); ++i) {
    if (stopDone_[i]) continue;
    const auto& stop = route_.stops[i];
    const float left = stop.at - s_;
    if (stop.zone) {
      if (stop.zone->rewarded) restedFor_ += time().delta_time;
      if (restedFor_ >= restSeconds || left < -3) stopDone_[i] = true, restedFor_ = 0;
      if (!stopDone_[i]) return left;
      continue;
    }
    const int phase = stop.light->current_phase();
    if (left < -1) {
      stopDone_[i] = true;
      continue;
    }
    if (phase == RuleTrafficLight::kGreen) return 1e9f;
    // Yellow with no room left to stop: through, as a driver would (only red is fined).
    const float hard = speed_mps * speed_mps / (2 * 6.0f);
    if (phase == RuleTrafficLight::kYellow && left < hard) return 1e9f;
    return left;
  }
  return 1e9f;
}

float Instructor::TargetSpeed(float speed_mps) {
  float v = std::max(5.0f, route_.speedLimit - speedMargin) / 3.6f;
  auto reach = [&](float at_mps, float dist) { return std::sqrt(at_mps * at_mps + 2 * brakeRate * std::max(0.0f, dist)); };
  for (auto& c : route_.corners) {
    if (s_ > c.to) continue;
    v = std::min(v, reach(c.speed / 3.6f, c.from - s_));
  }
  // Lights: slow enough near one to stop on its yellow.
  for (std::size_t i = 0; i < route_.stops.size(); ++i)
    if (route_.stops[i].light && !stopDone_[i] && route_.stops[i].at - s_ < 40) v = std::min(v, 25 / 3.6f);
  const float stop = StopAhead(speed_mps);
  if (stop < 1e8f) v = std::min(v, stop <= 0.3f ? 0.0f : std::sqrt(2 * brakeRate * (stop - 0.3f)));
  // The finish: slow down past it.
  if (s_ > route_.length() - 25) v = 0;
  return v;
}

// The traffic's part of the pace: the gap to the car ahead, a junction to give way at, a
// crossing someone walks across; a large number with none of them.
float Instructor::InTraffic(mw::VehicleController& car) {
  auto* t = mw::TrafficSystem::of(world());
  if (!t) return 1e9f;
  float cap = 1e9f, s = 0;
  const int lane = t->lane_at(car.game_object().position(), car.game_object().forward(), &s);
  if (lane >= 0) {
    const mw::GapAhead ahead = t->gap_ahead(lane, s);
    if (ahead.found && !ahead.player) cap = std::max(0.0f, (ahead.distance - standGap) / followGap);
    const mw::Lane& l = t->graph().lanes[static_cast<std::size_t>(lane)];
    const float left = l.length() - s;
    const bool give_way = l.rule == mw::LaneRule::GiveWay || l.rule == mw::LaneRule::Stop;
    // The wait counts from when the car will reach the line: from rest, it gathers speed first.
    const float v = std::abs(car.forward_speed_kmh()) / 3.6f;
    const float to_line = std::max(0.0f, left) / std::max(v, 1.0f) + (v < 3 ? 2.0f : 0.0f);
    const bool lit = l.light && l.light->phase_seen() >= 0;  // a blinking head rules nothing
    if (!lit && left < 40 && junction_busy(*t, l.to_node, lane, give_way, priorityWait + to_line))
      cap = std::min(cap, stopping_speed(left - 1, brakeRate));
  }
  // Anything across the way ahead (a car turning or crossing in a junction), not one driving
  // along it, which the gap above keeps to.
  const mw::Vec3 fwd = car.game_object().forward();
  for (const auto& c : t->cars()) {
    if (c.lane == lane || mw::Vec3::dot(c.heading, fwd) > 0.7f) continue;
    for (float d = 3; d <= 24; d += 1.5f)
      if (mw::Vec3::distance(route_.point_at(s_ + d), c.position) < 2.8f) {
        cap = std::min(cap, stopping_speed(d - 6, brakeRate));
        break;
      }
  }
  // Stopped with the bumper clear of the crossing's stripes: the rule looks 4 m from its middle.
  for (float d = 0; d <= 40; d += 2) {
    const int c = t->crossing_near(route_.point_at(s_ + d), 3.5f);
    if (c < 0) continue;
    if (walking_across(*t, c)) cap = std::min(cap, stopping_speed(d - 7, brakeRate));
    break;
  }
  return cap;
}

void Instructor::Pace(mw::VehicleController& car, Controls& out) {
  const float v = car.forward_speed_kmh() / 3.6f;
  const float want = std::min(TargetSpeed(v), InTraffic(car));
  if (want <= 0.01f && v < 1.5f) {
    out.handbrake = true;
    return;
  }
  const float err = want - v;
  out.throttle = std::clamp(err * 0.6f + (want > 0 ? 0.15f : 0.0f), -1.0f, 1.0f);
  if (out.throttle < 0 && v < 0.5f) out.throttle = 0, out.handbrake = true;
}

// The blinker the lane wants here, set by its HUD buttons.
void Instructor::Signal(mw::VehicleController& car) {
  auto* lights = car.lights();
  if (!lights) return;
  mw::IndicatorState want = mw::IndicatorState::Off;
  for (auto& g : route_.signals)
    if (s_ >= g.from && s_ <= g.to) want = g.side == TurnStatusTypes::Turn::left ? mw::IndicatorState::Left : mw::IndicatorState::Right;
  const mw::IndicatorState now = lights->indicator();
  if (now == want) return;
  if (want == mw::IndicatorState::Left || now == mw::IndicatorState::Left) Press("LeftIndicatorButton");
  else Press("RightIndicatorButton");
}
