#pragma once
// Spawns the player's selected vehicle at this object's pose, controllable, engine running.
#include "platform/core/component.h"

class VehicleSpawner : public mw::Component {
 public:
  void on_create() override;
  void start() override { SpawnVehicle(); }
  void SpawnVehicle();
};
