/*
 * Finds the ground point that a bend's arc turns about.
 */
#include "run/instructor/RoadBend.h"

#include "platform/core/game_object.h"

mw::Vec3 RoadBend::Centre() const {
  const mw::Vec3 p = game_object().position();
  const mw::Vec3 f = game_object().forward();
  // Facing +z, inward is +x at angle 45 and -x at -45.
  const mw::Vec3 inward = angle < 0 ? mw::Vec3{-f.z, 0, f.x} : mw::Vec3{f.z, 0, -f.x};
  return mw::Vec3{p.x, 0, p.z} + inward * radius;
}
