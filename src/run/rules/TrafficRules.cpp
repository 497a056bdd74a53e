#include "run/rules/TrafficRules.h"

#include <cmath>
#include <utility>

#include "platform/core/game_object.h"
#include "platform/core/world.h"
#include "platform/scene/registry.h"
#include "platform/traffic/traffic_light.h"
#include "platform/traffic/traffic_system.h"
#include "platform/vehicle/vehicle.h"
#include "run/rules/CarStatus.h"
#include "run/rules/FineReason.h"

namespace {

constexpr float kOnCrossing = 4.0f;  // metres from a crossing's middle: the car is on it
constexpr float kMoving = 1.5f;      // m/s: slower than this the car gives way by creeping
constexpr float kAtLine = 3.0f;      // metres before a lane's end: the car left it into the junction

}  // namespace

void TrafficRules::Register(mw::ComponentRegistry& r) {
  r.add<TrafficRules>("TrafficRules")
      .field("crossingFine", &TrafficRules::crossingFine)
      .field("giveWayFine", &TrafficRules::giveWayFine)
      .field("followingFine", &TrafficRules::followingFine)
      .field("crashFine", &TrafficRules::crashFine)
      .field("pedestrianFine", &TrafficRules::pedestrianFine)
      .field("minGap", &TrafficRules::minGap)
      .field("closeFor", &TrafficRules::closeFor)
      .field("priorityWithin", &TrafficRules::priorityWithin);
}

void TrafficRules::update() {
  auto* traffic = mw::TrafficSystem::of(world());
  auto* car = mw::VehicleRegistry::of(world()).active_player_vehicle();
  if (!traffic || !car) return;
  Watch(*traffic, car->game_object().position(), car->game_object().forward(), std::abs(car->forward_speed_kmh()) / 3.6f,
        time().delta_time);
}

void TrafficRules::Bind(mw::TrafficSystem& traffic) {
  if (bound_ == &traffic) return;
  bound_ = &traffic;
  traffic.on_player_hit_car.add(*this, [this](int, float speed) {
    Raise(&CarStatus::CrashedWithOther_VehicleWarning, crashFine, fine_reason::crash("a traffic car", speed * 3.6f));
  });
  traffic.on_player_hit_pedestrian.add(*this, [this](int, float speed) {
    Raise(&CarStatus::HitPedestrian, pedestrianFine, fine_reason::crash("a pedestrian", speed * 3.6f));
  });
}

void TrafficRules::Raise(void (CarStatus::*rule)(std::int32_t), std::int32_t xp, std::string reason) {
  auto* status = CarStatus::of(world());
  if (!status) return;
  status->nextReason = std::move(reason);
  (status->*rule)(xp);
  status->nextReason.clear();  // an event that did not count leaves no reason for the next one
}

void TrafficRules::Watch(mw::TrafficSystem& traffic, mw::Vec3 p, mw::Vec3 h, float v, float dt) {
  Bind(traffic);
  CheckCrossing(traffic, p, v);
  float s = 0;
  const int lane = traffic.lane_at(p, h, &s);
  CheckJunction(traffic, lane, s);
  CheckFollowing(traffic, lane, s, v, dt);
}

void TrafficRules::CheckCrossing(const mw::TrafficSystem& traffic, mw::Vec3 p, float v) {
  const int c = traffic.crossing_near(p, kOnCrossing);
  if (c != crossing_) crossing_ = c, crossingFined_ = false;
  if (c < 0 || crossingFined_ || v < kMoving) return;
  // Someone waiting at the kerb waits for the car (the town's people never step out in front of
  // one); someone already walking across is given way to.
  for (int i : traffic.pedestrians_at_crossing(c)) {
    if (traffic.pedestrians()[static_cast<std::size_t>(i)].state != mw::WalkState::Crossing) continue;
    crossingFined_ = true;
    Raise(&CarStatus::PedestrianCrossingWarning, crossingFine, fine_reason::crossing(v * 3.6f));
    return;
  }
}

void TrafficRules::CheckJunction(const mw::TrafficSystem& traffic, int lane, float s) {
  const int last = lane_;
  const float lastS = laneS_;
  lane_ = lane, laneS_ = s;
  if (last < 0 || lane == last) return;
  const mw::Lane& from = traffic.graph().lanes[static_cast<std::size_t>(last)];
  if (from.length() - lastS > kAtLine) return;  // left the lane beside its end, not over the line
  if (from.rule != mw::LaneRule::GiveWay && from.rule != mw::LaneRule::Stop) return;
  if (from.light && from.light->phase_seen() >= 0) return;  // a working light rules the junction
  for (int k : traffic.priority_cars_approaching(from.to_node, last)) {
    const auto& car = traffic.cars()[static_cast<std::size_t>(k)];
    if (car.parked || car.speed < 1) continue;  // one standing at its own line lets the car go
    const float left = traffic.graph().lanes[static_cast<std::size_t>(car.lane)].length() - car.s;
    if (left / car.speed >= priorityWithin) continue;
    Raise(&CarStatus::GiveWayWarning, giveWayFine, fine_reason::give_way(left, left / car.speed));
    return;
  }
}

void TrafficRules::CheckFollowing(const mw::TrafficSystem& traffic, int lane, float s, float v, float dt) {
  const mw::GapAhead ahead = lane >= 0 ? traffic.gap_ahead(lane, s) : mw::GapAhead{};
  const bool close = ahead.found && !ahead.player && v > 3 && ahead.distance / v < minGap;
  if (!close) {
    close_ = 0, closeFined_ = false;
    return;
  }
  close_ += dt;
  if (close_ < closeFor || closeFined_) return;
  closeFined_ = true;
  Raise(&CarStatus::FollowingTooCloseWarning, followingFine, fine_reason::following(ahead.distance / v, closeFor));
}
