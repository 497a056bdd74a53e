#pragma once
// The rules the town's traffic brings, watched from the player's car each frame and raised on
// the monitor beside it (CarStatus):
//   - driving over a zebra crossing while a pedestrian walks on it (one fine a passage);
//   - leaving a give-way or stop line into the junction with a car that has priority close
//     enough to have to brake for it (one fine a junction);
//   - keeping under minGap seconds behind the car ahead for closeFor seconds (one fine, again
//     only after the gap has been kept once more);
//   - a crash with a traffic car (the crash fine, its reason naming the traffic car) and
//     hitting a pedestrian (a fine that fails the run at once), from the traffic's own hooks.
// With no traffic in the town it watches nothing.
#include <cstdint>
#include <string>

#include "platform/core/component.h"
#include "platform/core/math.h"

namespace mw {
class ComponentRegistry;
class TrafficSystem;
}
class CarStatus;

class TrafficRules : public mw::Component {
 public:
  // Designer fields (registered beside the class, in TrafficRules.cpp): a scene file may place
  // the component beside the monitor to tune them; otherwise the monitor brings one as it is.
  std::int32_t crossingFine = 100;
  std::int32_t giveWayFine = 100;
  std::int32_t followingFine = 50;
  std::int32_t crashFine = 150;
  std::int32_t pedestrianFine = 300;
  float minGap = 2;         // seconds behind the car ahead
  float closeFor = 3;       // seconds under minGap before it is a fine
  float priorityWithin = 4;  // seconds: a priority car nearer the junction than this had to brake

  void update() override;

  // Names the class and its designer fields for scene files.
  static void Register(mw::ComponentRegistry& registry);

  // One look at the traffic from the player's car at p, heading along h at v m/s, dt seconds
  // after the last look.
  void Watch(mw::TrafficSystem& traffic, mw::Vec3 p, mw::Vec3 h, float v, float dt);

 private:
  void Bind(mw::TrafficSystem& traffic);
  void CheckCrossing(const mw::TrafficSystem& traffic, mw::Vec3 p, float v);
  void CheckJunction(const mw::TrafficSystem& traffic, int lane, float s);
  void CheckFollowing(const mw::TrafficSystem& traffic, int lane, float s, float v, float dt);
  void Raise(void (CarStatus::*rule)(std::int32_t), std::int32_t xp, std::string reason);

  mw::TrafficSystem* bound_ = nullptr;
  int crossing_ = -1;       // the crossing the car is on
  bool crossingFined_ = false;
  int lane_ = -1;           // the road lane last under the car, and how far along it
  float laneS_ = 0;
  float close_ = 0;         // seconds under the gap so far
  bool closeFined_ = false;
};
