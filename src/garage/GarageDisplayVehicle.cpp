/*
 * Spawns one catalogue vehicle at this object's pose, makes its rigidbody kinematic so forces
 * cannot move it, and parents it here.
 */
#include "garage/GarageDisplayVehicle.h"

#include "platform/core/game_object.h"
#include "platform/physics/physics.h"
#include "platform/vehicle/vehicle.h"

void GarageDisplayVehicle::on_create() {
  shown = mw::spawn_vehicle(world(), vehicle, game_object().position(), game_object().rotation(), false, false, false);
  if (!shown) return;
  if (auto* rb = shown->rigidbody()) rb->set_kinematic(true);
  shown->game_object().set_parent(&game_object(), true);
}
