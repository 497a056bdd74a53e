#pragma once
// The seat-belt check in the vehicle package's engine start/stop toggle: starting the engine in
// the driving scene without the belt ("SeatBelt" preference 0) is fined. While this component
// lives it is the package's engine hook; other scenes (the garage) start engines unchecked.
// Driving off without the belt is fined too, once a run, unless its start was fined already.
#include "platform/core/component.h"

namespace mw {
class VehicleController;
}

class EngineStartHook : public mw::Component {
 public:
  static constexpr int kDrivingSceneIndex = 1;
  float movingSpeed = 3;  // km/h from which the car counts as moving
  bool beltFined = false;  // in this run
  void on_create() override;
  void on_destroy() override;
  void update() override;
  void KillOrStartEngine(mw::VehicleController& car);

 private:
  bool Unbelted() const;
};
