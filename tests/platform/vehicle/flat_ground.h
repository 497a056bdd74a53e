// The vehicle tests' world: physics on a flat square of ground `half` metres each way from the
// origin, level at height 0.
#pragma once

#include "platform/core/world.h"
#include "platform/physics/physics.h"

namespace mw {

inline void install_flat_ground(World& world, float half) {
  PhysicsWorld::install(world);
  auto& m = world.create_object("Ground").add_component<MeshCollider>();
  m.vertices = {{-half, 0, -half}, {half, 0, -half}, {half, 0, half}, {-half, 0, half}};
  m.indices = {0, 2, 1, 0, 3, 2};
}

}  // namespace mw
