#include "run/instructor/Instructor.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "platform/core/application.h"
#include "platform/core/game_object.h"
#include "platform/core/input.h"
#include "platform/core/world.h"
#include "platform/ui/ui_driver.h"
#include "platform/ui/widgets.h"
#include "platform/vehicle/vehicle.h"
#include "run/hud/Briefing.h"
#include "run/rules/CarStatus.h"
#include "run/hud/HudMenuManager.h"
#include "run/level/Level.h"
#include "run/level/LevelsManager.h"
#include "run/rules/RuleTrafficLight.h"
#include "run/rules/StopZone.h"
#include "state/MConstants.h"
#include "state/PlayerDataController.h"

namespace {

// After the driving keys (0), before the UI's pointer (100): what it sets is what the car and
// the HUD read this frame, and its clicks reach the UI this frame.
constexpr int kInstructorOrder = 50;
constexpr float kClickGap = 0.3f;  // seconds between two clicks, as a hand would

class InstructorStage : public mw::InputStage {
 public:
  void process(mw::World& world) override {
    if (Instructor::instance && &Instructor::instance->world() == &world) Instructor::instance->Drive(world);
  }
};

float wheelbase(const mw::VehicleController& car) {
  float front = -1e9f, rear = 1e9f;
  for (auto& w : car.blueprint.wheels) front = std::max(front, w.position.z), rear = std::min(rear, w.position.z);
  return front > rear ? front - rear : 2.6f;
}

bool belt_fastened() {
  auto* app = mw::Application::current();
  return app && app->prefs().get_int("SeatBelt", 0) == 1;
}

}  // namespace

void Instructor::on_create() {
  instance = this;
  if (!world().service<InstructorStage>())
    world().add_input_stage(world().add_service(std::make_shared<InstructorStage>()), kInstructorOrder);
  CarStatus::ruleEventObserver = [this](const char* event, std::int32_t) { events.emplace_back(event); };
}

void Instructor::GiveBackXp() {
  if (auto* store = PlayerDataController::Instance; watching && store && store->playerData.xpoints != xpAtStart) {
    store->playerData.xpoints = xpAtStart;
    store->Save();
  }
}

void Instructor::on_destroy() {
  GiveBackXp();  // a watched run left early (pause, then menu or retry) earns nothing either
  if (instance != this) return;
  instance = nullptr;
  CarStatus::ruleEventObserver = nullptr;
}

void Instructor::StartWatchedRun(mw::World& w) {
  if (!watchNextRun) return;
  watchNextRun = false;
  if (instance) return;  // a launch-long instructor drives every run already
  // Not kept across scenes: the next retry is the player's again.
  auto& watcher = w.create_object("Instructor").add_component<Instructor>();
  watcher.watching = true;
  if (PlayerDataController::Instance) watcher.xpAtStart = PlayerDataController::Instance->playerData.xpoints;
}

bool Instructor::RunOver() { return HudMenuManager::RunDecided(); }

void Instructor::Drive(mw::World& w) {
  auto* car = mw::VehicleRegistry::of(w).active_player_vehicle();
  Level* level = LevelsManager::Current();
  if (!car || !level || !CarStatus::instance || !enabled() || !game_object().active_in_hierarchy()) return;
  if (plannedFor_ != CarStatus::instance) Plan(*car);
  sinceClick_ += w.time().unscaled_delta_time;
  Controls c;
  if (RunOver()) phase_ = Phase::Done;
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
  plannedFor_ = CarStatus::instance;
  route_ = plan_route(*LevelsManager::Current(), shape);
  stopDone_.assign(route_.stops.size(), false);
  phase_ = Phase::Belt;
  segment_ = 0;
  s_ = route_.project(car.game_object().position(), &segment_);
  restedFor_ = 0;
  doneFor_ = 0;
  maxOffLane = 0;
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
    mw::Button* belt = CarStatus::instance->seatBeltBtn;
    const bool shown = belt && belt->game_object().active_in_hierarchy();
    if (belt_fastened() || !belt) phase_ = Phase::Engine;
    else if (shown) Press(belt->game_object().name());
    return;
  }
  if (car.engine_running()) {
    if (MConstants::isGameStarted) phase_ = Phase::Drive;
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
  const mw::Vec3 target = route_.point_at(s_ + ahead) - pos;
  const mw::Vec3 fwd = car.game_object().forward();
  const mw::Vec3 right{fwd.z, 0, -fwd.x};
  const float alpha = std::atan2(mw::Vec3::dot(target, right), mw::Vec3::dot(target, {fwd.x, 0, fwd.z}));
  // The pursuit alone lets a car that runs wide on snow settle beside the lane in a long bend;
  // the cross-track term pulls it back in.
  const float off = route_.beside(pos, s_);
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

void Instructor::Pace(mw::VehicleController& car, Controls& out) {
  const float v = car.forward_speed_kmh() / 3.6f;
  const float want = TargetSpeed(v);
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
