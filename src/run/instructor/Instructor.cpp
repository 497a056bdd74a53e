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
#include "run/hud/Briefing.h"
#include "run/hud/HudMenuManager.h"
#include "run/level/Level.h"
#include "run/level/LevelsManager.h"
#include "run/rules/CarDamageImpact.h"
#include "run/rules/CarStatus.h"
#include "run/rules/RuleTrafficLight.h"
#include "run/rules/SolidLineTrigger.h"
#include "run/rules/StopZone.h"
#include "run/rules/TurnStatus.h"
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

// The style that runs a stop sign waits for the junction short of the stop zone, so that it
// still crosses the zone without stopping once the way is clear.
constexpr float kHoldBeforeZone = 16;

// The style that hits a pedestrian stages one standing in its lane this far ahead of the car.
constexpr float kWalkerAhead = 20;
constexpr float kPullAway = 1.5f;  // m/s²: how the car gathers speed from a give-way or stop line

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

// The keys the `keys` style presses for the HUD's buttons.
struct KeyFor {
  const char* button;
  mw::Key key;
};
constexpr KeyFor kKeys[] = {{"LeftIndicatorButton", mw::Key::Q},
                            {"RightIndicatorButton", mw::Key::E},
                            {"EngineStartButton", mw::Key::I},
                            {"seatBeltBtn", mw::Key::B},
                            {"briefingGo", mw::Key::Enter}};  // Enter closes the briefing

float half_width(const mw::VehicleController& car) {
  return car.blueprint.body_size.x > 0 ? car.blueprint.body_size.x / 2 : 0.95f;
}

bool belt_fastened() {
  auto* app = mw::Application::current();
  return app && app->prefs().get_int("SeatBelt", 0) == 1;
}

}  // namespace

const std::vector<std::string>& Instructor::Styles() {
  static const std::vector<std::string> all{"waits-at-red", "near-stop",   "far-stop",  "wobble",     "slow",
                                            "keys",         "runs-red",    "runs-stop", "touches-line", "speeds",
                                            "no-blinker",   "no-belt",     "hits-parked-car", "tailgates", "hits-traffic", "ignores-pedestrian", "no-give-way",
                                            "hits-pedestrian"};
  return all;
}

bool Instructor::Lawful(const std::string& st) {
  for (const char* l : {"", "waits-at-red", "near-stop", "far-stop", "wobble", "slow", "keys"})
    if (st == l) return true;
  return false;
}

void Instructor::on_create() {
  game::claim(world(), *this);
  if (!world().service<InstructorStage>())
    world().add_input_stage(world().add_service(std::make_shared<InstructorStage>()), kInstructorOrder);
  CarStatus::rule_judged(world()).add(*this, [this](const RuleVerdict& v) {
    const std::string event = v.row->event;
    events.push_back(event);
    // The blow struck: back to the lane.
    if (style == "hits-parked-car" && event == "CrashedWithOther_VehicleWarning") touchAt_ = -1;
    if (event == "SpeedLimitWarning") speedFined_ = true;
    // The staged car has served: lawful again from here.
    if ((style == "tailgates" && event == "FollowingTooCloseWarning") ||
        (style == "hits-traffic" && event == "CrashedWithOther_VehicleWarning") ||
        (style == "ignores-pedestrian" && event == "PedestrianCrossingWarning") ||
        (style == "no-give-way" && event == "GiveWayWarning"))
      stagedDone_ = true;
  });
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
  ReleaseKeys();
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
  if (style == "keys") {
    DriveByKeys(in, c.throttle, c.steer, c.handbrake);
    return;
  }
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
  sawRed_.assign(route_.stops.size(), false);
  overFor_ = 0;
  speedFined_ = false;
  stagedId_ = -1;
  stagedDone_ = false;
  FindObstacles();
  PlanStyle();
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
// before it and out after it, and never so far that it comes near the centre line: the pursuit
// runs a little past the shift at speed, and the car's front corner sweeps further out than its
// middle while it turns back.
float Instructor::Aside(float s) const {
  constexpr float kFull = 4, kEase = 14;  // metres before and after at the full shift; of easing
  const float most = shape.laneOffset - lineHalfWidth - lineClearance - carHalfWidth;
  float aside = 0;
  for (const auto& o : obstacles_) {
    // the one the hitting style is out to scrape is left to its swerve
    if (style == "hits-parked-car" && touchAt_ >= 0 && o.at >= touchAt_ && o.at <= touchAt_ + touchLength_) continue;
    const float from = std::abs(s - o.at) - o.halfLength - kFull;
    const float share = from <= 0 ? 1 : std::max(0.0f, 1 - from / kEase);
    aside = std::max(aside, share * (carHalfWidth + passClearance - o.edge));
  }
  return std::min(aside, most);
}

// Metres right of the lane the car keeps at s: the style's swerve, but left of what stands in
// the lane there.
float Instructor::Lateral(float s) const {
  const float aside = Aside(s);
  return aside > 0 ? std::min(Swerve(s), -aside) : Swerve(s);
}

bool Instructor::Press(const std::string& name) {
  if (sinceClick_ < kClickGap) return false;
  if (style == "keys") {
    const KeyFor* k = std::find_if(std::begin(kKeys), std::end(kKeys), [&](const KeyFor& e) { return name == e.button; });
    if (k == std::end(kKeys)) return false;
    world().input().set_key(k->key, true);
    keysDown_.push_back(static_cast<int>(k->key));
    sinceClick_ = 0;
    events.push_back("key " + name);
    return true;
  }
  if (!mw::UiDriver(world()).click(name).ok()) return false;
  sinceClick_ = 0;
  events.push_back("press " + name);
  return true;
}

// The belt first, then the engine if it is off; the car held on the handbrake meanwhile.
void Instructor::Prepare(mw::VehicleController& car, Controls& out) {
  out.handbrake = true;
  if (phase_ == Phase::Belt && style == "no-belt") phase_ = Phase::Engine;
  if (phase_ == Phase::Belt) {
    mw::Button* belt = CarStatus::of(world())->seatBeltBtn;
    const bool shown = belt && belt->game_object().active_in_hierarchy();
    if (belt_fastened() || !belt) phase_ = Phase::Engine;
    else if (shown) Press(belt->game_object().name());
    return;
  }
  if (car.engine_running()) {
    if (Career::of(world()).isGameStarted) phase_ = Phase::Drive;
    else Press(Briefing::kGoButton);  // belted and ready: close the briefing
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
  const mw::Vec3 ta = route_.point_at(s_ + ahead), tb = route_.point_at(s_ + ahead + 0.5f);
  const mw::Vec3 lane_dir = tb - ta;
  const float ld = std::max(1e-4f, lane_dir.length());
  const mw::Vec3 lane_right{lane_dir.z / ld, 0, -lane_dir.x / ld};
  const mw::Vec3 aim = ta + lane_right * Lateral(s_ + ahead) - pos;
  const mw::Vec3 fwd = car.game_object().forward();
  const mw::Vec3 right{fwd.z, 0, -fwd.x};
  const float alpha = std::atan2(mw::Vec3::dot(aim, right), mw::Vec3::dot(aim, {fwd.x, 0, fwd.z}));
  // The pursuit alone lets a car that runs wide on snow settle beside the lane in a long bend;
  // the cross-track term pulls it back in.
  const float off = route_.beside(pos, s_) - Lateral(s_);
  maxOffLane = std::max(maxOffLane, std::abs(route_.beside(pos, s_)));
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
    float left = stop.at - s_;
    if (stop.zone) {
      if (style == "runs-stop") {
        if (left < -3) stopDone_[i] = true;
        continue;
      }
      // Where the car's centre rests: the zone's middle, or with the nose just inside its near
      // end or just short of the line.
      if (style == "near-stop") left -= stop.half - shape.carHalfLength - 1.0f;
      if (style == "far-stop") left += stop.half - shape.carHalfLength - 0.4f;
      if (stop.zone->stopped) restedFor_ += time().delta_time;
      if (restedFor_ >= restSeconds || stop.at - s_ < -3 - stop.half) stopDone_[i] = true, restedFor_ = 0;
      if (!stopDone_[i]) return left;
      continue;
    }
    if (left < -1) {
      stopDone_[i] = true;
      continue;
    }
    const float light = LightAhead(i, left, speed_mps);
    if (light < 1e8f) return light;
  }
  return 1e9f;
}

// How far ahead the car must be at rest for light i, or a large number when it may go on.
float Instructor::LightAhead(std::size_t i, float left, float speed_mps) {
  const auto& stop = route_.stops[i];
  const int phase = stop.light->current_phase();
  if (style == "runs-red") {
    // Held at the line until a fresh red, then through it.
    return phase == RuleTrafficLight::kRed && stop.light->time_in_phase() < 4 ? 1e9f : left;
  }
  if (style == "runs-stop" && stop.zoneBefore >= 0) {
    // Through the stop zone before this light without stopping: held back before the zone
    // until a fresh green.
    if (phase == RuleTrafficLight::kGreen && stop.light->time_in_phase() < 1.5f) return 1e9f;
    const float hold = stop.zoneBefore - shape.carHalfLength - 2 - s_;
    return hold > -1 ? hold : 1e9f;
  }
  if (style == "waits-at-red") {
    if (phase == RuleTrafficLight::kRed && left < 4) sawRed_[i] = true;
    return sawRed_[i] && phase == RuleTrafficLight::kGreen ? 1e9f : left;
  }
  if (phase == RuleTrafficLight::kGreen) return 1e9f;
  // Yellow: through when the car is past the line before the red, or has no room left to
  // stop, as a driver would (only red is fined).
  if (phase == RuleTrafficLight::kYellow) {
    const auto& ph = stop.light->phases;
    const float yellow_left = ph.size() > 1 ? ph[1].duration - stop.light->time_in_phase() : 0;
    const float to_line = left + shape.carHalfLength + 1.5f;
    if (speed_mps > 1 && to_line / speed_mps < yellow_left - 0.3f) return 1e9f;
    const float hard = speed_mps * speed_mps / (2 * 6.0f);
    if (left < hard) return 1e9f;
  }
  return left;
}

float Instructor::TargetSpeed(float speed_mps) {
  float v = std::max(5.0f, route_.speedLimit - speedMargin) / 3.6f;
  if (style == "slow") v = route_.speedLimit / 2 / 3.6f;
  // Over the limit until fined and then five seconds more: 15 s as the monitor counts them.
  if (style == "speeds" && (!speedFined_ || CarStatus::of(world())->time < 5)) v = (route_.speedLimit + 10) / 3.6f;
  // Gently into the line touch or the hit.
  if (touchAt_ >= 0 && s_ > touchAt_ - 30 && s_ < touchAt_ + touchLength_) v = std::min(v, 20 / 3.6f);
  if (style == "hits-traffic" && stageAt_ >= 0 && !stagedDone_ && s_ > stageAt_ - 40) v = std::min(v, 15 / 3.6f);
  if (style == "hits-pedestrian" && stageAt_ >= 0 && s_ > stageAt_ - 40) v = std::min(v, 20 / 3.6f);
  if (style == "ignores-pedestrian" && stageAt_ >= 0 && s_ > stageAt_ - 40 && s_ < stageAt_ + 12) v = std::min(v, 20 / 3.6f);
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
  if (Staging()) Stage(*t, lane, s);
  if (style == "hits-pedestrian") StageWalker(*t, lane, s);
  if (style == "ignores-pedestrian" && stageAt_ >= 0 && stagedId_ < 0 && s_ >= stageAt_ - 8)
    stagedId_ = std::max(0, t->stage_pedestrian_on_crossing(stageCrossing_, stageLane_));
  if (style == "no-give-way" && lane >= 0 && lane == stageLane_ && stagedId_ < 0 && PullingOut(*t, lane, s)) {
    const int i = t->stage_priority_car(t->graph().lanes[static_cast<std::size_t>(lane)].to_node, lane, 18, 5);
    stagedId_ = i >= 0 ? t->cars()[static_cast<std::size_t>(i)].id : 0;
  }
  if (lane >= 0) {
    const mw::GapAhead ahead = t->gap_ahead(lane, s);
    const bool staged = ahead.found && stagedId_ >= 0 && ahead.car_id == stagedId_ && !stagedDone_;
    if (staged && style == "tailgates") cap = std::max(0.0f, (ahead.distance - 3) / 1.0f);  // about 1.4 s behind
    else if (ahead.found && !ahead.player && !staged) cap = std::max(0.0f, (ahead.distance - standGap) / followGap);
    const mw::Lane& l = t->graph().lanes[static_cast<std::size_t>(lane)];
    const float left = l.length() - s;
    const bool give_way = l.rule == mw::LaneRule::GiveWay || l.rule == mw::LaneRule::Stop;
    // The wait counts from when the car will reach the line: from rest (or nearly), it gathers
    // speed first, at a gentle pull-away, a second after it decides to go.
    const float v = std::abs(car.forward_speed_kmh()) / 3.6f;
    const float to_line = v < 3 ? std::sqrt(2 * std::max(0.0f, left) / kPullAway) + 1.0f : std::max(0.0f, left) / v;
    const bool lit = l.light && l.light->phase_seen() >= 0;  // a blinking head rules nothing
    const bool pulls_out = style == "no-give-way" && lane == stageLane_;
    if (!lit && !pulls_out && left < 40 && junction_busy(*t, l.to_node, lane, give_way, priorityWait + to_line))
      cap = std::min(cap, stopping_speed(left - (style == "runs-stop" ? kHoldBeforeZone : 1.0f), brakeRate));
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
    // on over the crossing, fined or not: stopping on it would stand in the walker's way
    const bool ignoring = style == "ignores-pedestrian" && stagedId_ >= 0 && c == stageCrossing_ && s_ < stageAt_ + 12;
    if (!ignoring && walking_across(*t, c)) cap = std::min(cap, stopping_speed(d - 7, brakeRate));
    break;
  }
  return cap;
}

void Instructor::Pace(mw::VehicleController& car, Controls& out) {
  const float v = car.forward_speed_kmh() / 3.6f;
  if (car.forward_speed_kmh() > route_.speedLimit) overFor_ += time().delta_time;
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
  if (style != "no-blinker")
    for (auto& g : route_.signals)
    if (s_ >= g.from && s_ <= g.to) want = g.side == TurnStatusTypes::Turn::left ? mw::IndicatorState::Left : mw::IndicatorState::Right;
  const mw::IndicatorState now = lights->indicator();
  if (now == want) return;
  if (want == mw::IndicatorState::Left || now == mw::IndicatorState::Left) Press("LeftIndicatorButton");
  else Press("RightIndicatorButton");
}

void Instructor::ReleaseKeys() {
  for (int k : keysDown_) world().input().set_key(static_cast<mw::Key>(k), false);
  keysDown_.clear();
}

float Instructor::Swerve(float s) const {
  if (style == "wobble") {
    // Faded out near every corner, where the lane itself bends.
    float fade = 1;
    for (auto& c : route_.corners) fade = std::min(fade, mw::clamp01((std::max(c.from - s, s - c.to) - 8) / 10));
    return 0.7f * fade * std::sin(s * 2 * mw::kPi / 37);
  }
  if (touchAt_ < 0 || s <= touchAt_ || s >= touchAt_ + touchLength_) return 0;
  if (style == "hits-parked-car") {
    // Out beside the parked car with 0.3 m of room, then drifting into its side while
    // alongside it (a scrape the car drives on from), then back.
    auto ease = [](float t) { return t * t * (3 - 2 * t); };
    const float t = s - touchAt_;
    if (t < 14) return (touchBy_ - 0.8f) * ease(t / 14);
    if (t < 20) return touchBy_ - 0.8f + 1.0f * (t - 14) / 6;
    return (touchBy_ + 0.2f) * ease(mw::clamp01(1 - (t - 20) / (touchLength_ - 20)));
  }
  return touchBy_ * std::sin(mw::kPi * (s - touchAt_) / touchLength_);
}

// Where along the route a slow car may be staged ahead of the player: a stretch with 70 m of one
// lane of the town's traffic ahead and no corner or place to stop on it; < 0: none.
float Instructor::StageSpot() {
  auto* t = mw::TrafficSystem::of(world());
  if (!t) return -1;
  constexpr float kRun = 70;
  for (float s = 40; s + kRun < route_.length() - 40; s += 5) {
    bool clear = true;
    for (auto& c : route_.corners) clear = clear && (c.to < s - 5 || c.from > s + kRun);
    for (auto& st : route_.stops) clear = clear && (st.at < s - 5 || st.at > s + kRun);
    if (!clear) continue;
    const mw::Vec3 p = route_.point_at(s), d = route_.point_at(s + 1) - p;
    float ls = 0;
    const int lane = t->lane_at(p, d * (1 / std::max(1e-4f, d.length())), &ls);
    if (lane >= 0 && t->graph().lanes[static_cast<std::size_t>(lane)].length() - ls >= kRun) return s;
  }
  return -1;
}

// The first zebra crossing of the route with no place to stop just before or on it, where a
// pedestrian may be staged; its distance along the route, or < 0 for none.
float Instructor::CrossingSpot(int* crossing, int* lane) {
  auto* t = mw::TrafficSystem::of(world());
  if (!t) return -1;
  for (float s = 30; s < route_.length() - 40; s += 1) {
    const mw::Vec3 p = route_.point_at(s);
    const int c = t->crossing_near(p, 3.0f);
    if (c < 0) continue;
    bool clear = true;
    for (auto& st : route_.stops) clear = clear && (st.at < s - 40 || st.at > s + 10);
    const mw::Vec3 d = route_.point_at(s + 1) - p;
    float ls = 0;
    const int l = t->lane_at(p, d * (1 / std::max(1e-4f, d.length())), &ls);
    if (!clear || l < 0) {
      s += 10;  // past this one
      continue;
    }
    *crossing = c, *lane = l;
    return s;
  }
  return -1;
}

// Whether the car is about to pull out of `lane` into its junction: near the line, and at a
// stop line with its stop made. The car with priority is staged then, so that it is still
// coming (not yet standing for the car waiting at the line) when the car leaves the line.
bool Instructor::PullingOut(const mw::TrafficSystem& t, int lane, float s) const {
  if (t.graph().lanes[static_cast<std::size_t>(lane)].length() - s >= 8) return false;
  for (std::size_t i = 0; i < route_.stops.size(); ++i)
    if (route_.stops[i].zone && !stopDone_[i] && route_.stops[i].at - s_ < 15) return false;
  return true;
}

// The first lane of the route that ends at a give-way or stop line with no working light, where
// a car with priority can be staged; the route's distance there, or < 0 for none.
float Instructor::GiveWaySpot(int* lane) {
  auto* t = mw::TrafficSystem::of(world());
  if (!t) return -1;
  t->read_signs();  // the run is planned before the traffic's first step has read them
  for (float s = 20; s < route_.length() - 30; s += 2) {
    const mw::Vec3 p = route_.point_at(s), d = route_.point_at(s + 1) - p;
    float ls = 0;
    const int l = t->lane_at(p, d * (1 / std::max(1e-4f, d.length())), &ls);
    if (l < 0) continue;
    const mw::Lane& ln = t->graph().lanes[static_cast<std::size_t>(l)];
    if (ln.connector || (ln.rule != mw::LaneRule::GiveWay && ln.rule != mw::LaneRule::Stop)) continue;
    if ((ln.light && ln.light->phase_seen() >= 0) || t->priority_lane(ln.to_node, l, 20) < 0) continue;
    *lane = l;
    return s;
  }
  return -1;
}

// Once at the spot: the slow car placed ahead in the player's lane, close enough that following
// it is too close at once (tailgates) or that it is bumped within two seconds (hits-traffic).
void Instructor::Stage(mw::TrafficSystem& t, int lane, float s) {
  if (stageAt_ < 0 || stagedId_ >= 0 || s_ < stageAt_ || lane < 0) return;
  const bool bump = style == "hits-traffic";
  const int i = t.stage_car_ahead(lane, s + (bump ? 10.0f : 12.0f), bump ? 1.5f : 7.0f);
  if (i >= 0) stagedId_ = t.cars()[static_cast<std::size_t>(i)].id;
}

// Room on the route from s for a pedestrian staged in the lane and the car to reach it: a
// straight run with nothing to stop for or steer round, on a traffic lane with one the other
// way (where the pedestrian walks on to) that goes on far enough.
bool Instructor::WalkerFits(float s) const {
  auto* t = mw::TrafficSystem::of(world());
  if (!t) return false;
  constexpr float kRun = kWalkerAhead + 15;
  if (s < 30 || s + kRun > route_.length() - 40) return false;
  for (auto& c : route_.corners)
    if (c.to > s - 5 && c.from < s + kRun) return false;
  for (auto& st : route_.stops)
    if (st.at > s - 5 && st.at < s + kRun + 10) return false;
  for (auto& o : obstacles_)
    if (o.at + o.halfLength > s - 10 && o.at - o.halfLength < s + kRun) return false;
  const mw::Vec3 p = route_.point_at(s), d = route_.point_at(s + 1) - p;
  float ls = 0;
  const int lane = t->lane_at(p, d * (1 / std::max(1e-4f, d.length())), &ls);
  if (lane < 0) return false;
  const mw::Lane& l = t->graph().lanes[static_cast<std::size_t>(lane)];
  return l.length() - ls >= kRun && t->graph().road_lane(l.to_node, l.from_node) >= 0;
}

// The first place on the route with room for a pedestrian staged in the lane; < 0: none.
float Instructor::WalkerSpot() const {
  for (float s = 30; s < route_.length(); s += 5)
    if (WalkerFits(s)) return s;
  return -1;
}

// From the planned spot on, the first moment the lane ahead is free of traffic (a car ahead
// would stop for the pedestrian and hold the car back): the pedestrian placed in the lane.
void Instructor::StageWalker(mw::TrafficSystem& t, int lane, float s) {
  if (stageAt_ < 0 || stagedId_ >= 0 || s_ < stageAt_ || lane < 0 || !WalkerFits(s_)) return;
  const mw::GapAhead ahead = t.gap_ahead(lane, s, kWalkerAhead + 25);
  if (ahead.found) return;
  const int i = t.stage_pedestrian_in_lane(lane, s + kWalkerAhead, 20);
  if (i >= 0) stagedId_ = t.pedestrians()[static_cast<std::size_t>(i)].id;
}

// What the style is out for on this level, and where its swerve lies.
void Instructor::PlanStyle() {
  target = {};
  touchAt_ = -1;
  stageAt_ = -1;
  if (style.empty()) return;
  Level& level = *LevelsManager::Current(world());
  auto* car = mw::VehicleRegistry::of(world()).active_player_vehicle();
  const float hw = car ? half_width(*car) : 0.95f;
  int lights = 0, zones = 0;
  for (auto& st : route_.stops) (st.light ? lights : zones) += 1;
  int turns = 0;
  for (auto* t : level.game_object().get_components_in_children<TurnStatus>(true)) turns += t->blinkerCheck ? 1 : 0;
  auto away_from_corners = [&](float s, float margin) {
    for (auto& c : route_.corners)
      if (s > c.from - margin && s < c.to + margin) return false;
    return s > 40 && s < route_.length() - 60;
  };
  auto offence = [&](std::vector<std::string> fines, int count, const char* none) {
    target.fines = std::move(fines);
    target.count = count;
    if (count == 0) target.applies = false, target.why = none;
  };
  if (style == "waits-at-red" && lights == 0) target.applies = false, target.why = "no traffic light on the route";
  if ((style == "near-stop" || style == "far-stop") && zones == 0) target.applies = false, target.why = "no stop zone on the route";
  if (style == "runs-red") offence({"RedLightCross"}, lights, "no traffic light on the route");
  if (style == "runs-stop") offence({"StopSignRun"}, zones, "no stop zone on the route");
  if (style == "no-blinker") offence({"LeftIndicatorWarning", "RightIndicatorWarning"}, turns, "no turn on the route");
  if (style == "no-belt") offence({"SeatBeltWarning"}, 1, "");
  if (style == "speeds") offence({"SpeedLimitWarning"}, 1, "");
  if (style == "touches-line") {
    // The first straight piece of solid line on the lane's left, away from the corners.
    for (auto* t : level.game_object().get_components_in_children<SolidLineTrigger>(true)) {
      auto* box = t->game_object().get_component<mw::BoxCollider>();
      if (!box || box->size.z < 20) continue;
      float dist = 0;
      const float s = route_.locate(t->game_object().position(), &dist);
      if (std::abs(route_.beside(t->game_object().position(), s) + shape.laneOffset) > 0.5f || !away_from_corners(s, 25)) continue;
      touchLength_ = 24;
      touchAt_ = s - touchLength_ / 2;
      touchBy_ = -(shape.laneOffset - hw) - 0.35f;
      break;
    }
    offence({"SolidLineCrossing"}, touchAt_ >= 0 ? 1 : 0, "no straight solid line on the route");
  }
  if (style == "hits-parked-car") {
    // A glancing blow to the first parked car beside the lane on the right.
    for (auto* d : level.game_object().get_components_in_children<CarDamageImpact>(true)) {
      if (d->game_object().name() != "ParkedCar") continue;
      const float s = route_.locate(d->game_object().position());
      const float beside = route_.beside(d->game_object().position(), s);
      if (beside < 0.5f || beside > 6 || !away_from_corners(s, 25)) continue;
      auto* box = d->game_object().get_component<mw::BoxCollider>();
      const float parked_hw = box ? box->size.x / 2 : hw;
      touchLength_ = 36;
      touchAt_ = s - 16;  // alongside it from 2 m before its middle
      // half a metre into its side (the sides touch at beside less both half widths): a car
      // standing in the lane is met at a shallow angle, and a mere touch of the sides is too
      // soft for its crash detector
      touchBy_ = beside - hw - parked_hw + 0.5f;
      break;
    }
    offence({"CrashedWithOther_VehicleWarning"}, touchAt_ >= 0 ? 1 : 0, "no parked car beside the lane");
  }
  if (style == "ignores-pedestrian") {
    stageAt_ = CrossingSpot(&stageCrossing_, &stageLane_);
    offence({"PedestrianCrossingWarning"}, stageAt_ >= 0 ? 1 : 0, "no zebra crossing on the route clear of a place to stop");
  }
  if (style == "no-give-way") {
    stageLane_ = -1;
    stageAt_ = GiveWaySpot(&stageLane_);
    offence({"GiveWayWarning"}, stageAt_ >= 0 ? 1 : 0, "no give-way or stop junction without a working light on the route");
  }
  if (style == "hits-pedestrian") {
    stageAt_ = WalkerSpot();
    offence({"HitPedestrian"}, stageAt_ >= 0 ? 1 : 0, "no straight 35 m of a two-way traffic lane on the route to stage a pedestrian on");
    target.fails = true;
  }
  if (Staging()) {
    stageAt_ = StageSpot();
    offence({style == "tailgates" ? "FollowingTooCloseWarning" : "CrashedWithOther_VehicleWarning"}, stageAt_ >= 0 ? 1 : 0,
            "no straight 70 m of one traffic lane on the route to stage a car on");
  }
}

// The driving keys as a hand works them, read by the driving keys' stage next frame: the arrows
// held while the eased steering is short of the wheel wanted and let go past it, Up tapped
// often enough for the share of throttle wanted, Down held to brake, Space for the handbrake.
void Instructor::DriveByKeys(mw::InputState& in, float throttle, float steer, bool handbrake) {
  const float now = in.get_axis("Horizontal");
  in.set_key(mw::Key::Right, steer > 0.02f && now < steer);
  in.set_key(mw::Key::Left, steer < -0.02f && now > steer);
  throttleShare_ += std::max(0.0f, throttle);
  const bool up = throttleShare_ >= 1;
  if (up) throttleShare_ -= 1;
  in.set_key(mw::Key::Up, up);
  in.set_key(mw::Key::Down, throttle < -0.2f && !handbrake);
  in.set_key(mw::Key::Space, handbrake);
}
