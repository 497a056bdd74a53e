/*
 * Builds what the driving scene needs from the platform in one pass at creation, physics and
 * camera first, then the minimap marker and the HUD controls. A missing canvas or minimap skips
 * just its own step, and the watched run is started last, when the controls are in place.
 */
#include "run/level/DrivingScene.h"

#include "platform/core/game_object.h"
#include "platform/core/world.h"
#include "platform/minimap/minimap.h"
#include "platform/physics/physics.h"
#include "platform/ui/widgets.h"
#include "platform/vehicle/controls.h"
#include "platform/vehicle/vehicle.h"
#include "run/hud/RunDashboardButton.h"
#include "run/instructor/Instructor.h"
#include "state/PlayerDataController.h"
#include "state/record_settings.h"

void DrivingScene::on_create() {
  mw::PhysicsWorld::install(world());
  mw::create_driving_camera(world());
  if (minimap && marker) minimap->set_marker(marker);
  if (hudCanvas) BuildControls();
  Instructor::StartWatchedRun(world());
}

void DrivingScene::BuildControls() {
  // The game's own buttons, which click for the lights and blinkers.
  mw::build_dashboard<RunDashboardButton>(world(), *hudCanvas);
  mw::MobileControls& mobile = mw::build_mobile_controls(world(), *hudCanvas);
  auto& reg = mw::VehicleRegistry::of(world());
  if (auto* store = PlayerDataController::of(world())) {
    // Applied before control_kind() is read below; without a record store the registry's present
    // kind is shown.
    record_settings::apply_control(world(), store->playerData.SelectedControl);
  }
  mobile.show_kind(reg.control_kind());
}
