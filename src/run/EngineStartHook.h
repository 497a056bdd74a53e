#pragma once
// The seat-belt check in the vehicle package's engine start/stop toggle: starting the engine in
// the driving scene without the belt ("SeatBelt" preference 0) is fined. Installed once for
// the application; the garage and other scenes start engines without a check.
namespace mw {
class World;
class VehicleController;
}  // namespace mw

namespace run_hooks {
inline constexpr int kDrivingSceneIndex = 1;
void install_engine_start_hook(mw::World& world);
// The hook itself, for callers that hold a vehicle.
void engine_toggle(mw::World& world, mw::VehicleController& car);
}  // namespace run_hooks
