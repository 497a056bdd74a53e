#pragma once
// Carried by every vehicle: each time it is activated it waits for the end of that frame (the
// spawn registers the new vehicle as the player's by then) and applies the saved wheels,
// camber, suspension, top speed, brake and colours to the active player vehicle.
#include <string_view>

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/routine.h"
#include "state/MConstants.h"
#include "state/records.h"
#include "state/world_instance.h"

namespace mw {
class MeshRenderer;
class VehicleController;
}  // namespace mw

class LoadVehicleCustomization : public mw::Component {
 public:
  // The world's one LoadVehicleCustomization (null while there is none).
  static LoadVehicleCustomization* of(const mw::World& w) { return game::the_one<LoadVehicleCustomization>(w); }

  PlayerDataSerializeable* playerData = nullptr;  // the live record, taken at creation
  PaintType paintType = PaintType::Paint;
  mw::MeshRenderer* bodyMesh = nullptr;

  void on_create() override;
  void on_destroy() override;
  void on_enable() override { start_routine(LoadCustomization()); }

  mw::Routine LoadCustomization();
  static mw::Color HexToColor(std::string_view hex);
  void SetBodyColor(mw::Color c);

  // Every vehicle built while `owner` lives gets a loader (the driving scene's spawners, the
  // garage). The hook goes with its owner.
  static void InstallOnEveryVehicle(mw::Component& owner);

 private:
  void Apply(mw::VehicleController& vehicle);
  static void Describe(const mw::VehicleController& vehicle);
};

namespace run_vehicles {
// The record's selected vehicle as an index valid for both the package's vehicle list and
// CarsList; anything outside either is 0, with a log line.
int selected_vehicle(const mw::World& world);
}
