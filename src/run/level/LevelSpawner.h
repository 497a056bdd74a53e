#pragma once
// The vehicle package's demo spawner as the driving scene uses it: spawns the selected vehicle
// on the current level's start marker (a random level's in free roam) and points the minimap at it.
#include <cstdint>

#include "platform/vehicle/controls.h"

class LevelSpawner : public mw::VehicleDemoSpawner {
 public:
  std::int32_t selectedVehicleIndex = 0;

  void on_create() override;
  void start() override;
  void spawn() override;
};
