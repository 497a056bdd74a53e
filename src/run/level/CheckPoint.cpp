/*
 * Turns a car's contact with a route point into progress along the route. The trigger callback
 * lets through the player's car in an undecided run, then either hands over to nextPoint or ends
 * the run at the finish. One minimap marker serves the whole route and hangs under the point it
 * shows, so the order of activating, moving and deactivating matters.
 */
#include "run/level/CheckPoint.h"

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/physics/physics.h"
#include "platform/vehicle/controls.h"
#include "platform/vehicle/vehicle.h"
#include "run/hud/HudMenuManager.h"
#include "run/level/CheckPointController.h"
#include "run/level/LevelsManager.h"

namespace run_checkpoints {
void move_marker_to(mw::GameObject& point) {
  auto* levels = LevelsManager::of(point.world());
  mw::GameObject* marker = levels ? levels->miniMapPoint : nullptr;
  if (!marker) return;
  auto* cp = point.get_component<CheckPoint>();
  mw::GameObject* target = cp && cp->miniMapTarget ? cp->miniMapTarget : &point;
  marker->set_parent(&point);
  marker->set_position(target->position());
}
}  // namespace run_checkpoints

void CheckPoint::start() {
  // A later waypoint gets the marker from the point before it; the finish also claims it for
  // itself here.
  if (checkPointType != CheckPointType::FinishPoint) return;
  if (auto* c = game_object().get_component<mw::Collider>()) c->set_enabled(true);
  if (LevelsManager::of(world()) && LevelsManager::of(world())->miniMapPoint) {
    LevelsManager::of(world())->miniMapPoint->set_active(true);
    run_checkpoints::move_marker_to(game_object());
  }
}

void CheckPoint::on_trigger_stay(mw::Collider& other) {
  // A decided run is over: a car rolling on after a loss reaches nothing.
  if (other.game_object().tag() != "Player" || HudMenuManager::RunDecided(world())) return;
  // Every type but FinishPoint, StartingPoint included, is handled as a waypoint.
  if (checkPointType == CheckPointType::FinishPoint) ReachFinish(other);
  else ReachWaypoint();
}

void CheckPoint::ReachWaypoint() {
  if (nextPoint) {
    nextPoint->set_active(true);
    run_checkpoints::move_marker_to(*nextPoint);
  }
  if (CheckPointController::of(world())) CheckPointController::of(world())->PlayPickSound();
  // Comes last: until the marker has moved to nextPoint it may still be a child of this object.
  game_object().set_active(false);
}

void CheckPoint::ReachFinish(mw::Collider& player) {
  // From now on nothing that looks for "Player" reacts to the car, the finish included.
  player.game_object().set_tag("Untagged");
  // The vehicle is looked for exactly two levels above the collider's object; with a shallower
  // hierarchy the handbrake step is skipped and the run still completes.
  mw::GameObject* parent = player.game_object().parent();
  mw::GameObject* vehicle = parent ? parent->parent() : nullptr;
  mw::log::info("run", vehicle ? vehicle->name() : std::string("no vehicle above the finish's collider"));
  if (auto* car = vehicle ? vehicle->get_component<mw::VehicleController>() : nullptr) car->handbrake_input = 1;
  if (nextPoint) nextPoint->set_active(true);
  if (auto* cam = mw::VehicleRegistry::of(world()).active_camera()) cam->game_object().set_active(false);
  if (HudMenuManager::of(world())) HudMenuManager::of(world())->GameComplete();
}
