#pragma once
// A display vehicle placed by the designer (the off-road garage's stage): the vehicle package's
// template `vehicle`, made once at this object's pose and shown and hidden with it. It stands
// still: never driven, never the player's.
#include <cstdint>

#include "platform/core/component.h"

namespace mw {
class VehicleController;
}

class GarageDisplayVehicle : public mw::Component {
 public:
  std::int32_t vehicle = 0;  // index in the package's catalogue
  mw::VehicleController* shown = nullptr;
  void on_create() override;
};
