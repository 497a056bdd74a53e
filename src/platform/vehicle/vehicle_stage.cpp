// A display vehicle standing on its stage (see VehicleController::on_stage).
#include <algorithm>
#include <array>
#include <cmath>

#include "platform/core/game_object.h"
#include "platform/physics/physics.h"
#include "platform/vehicle/vehicle.h"

namespace mw {

void VehicleController::set_on_stage(bool on) {
  if (on == on_stage_) return;
  on_stage_ = on;
  if (Rigidbody* rb = rigidbody()) rb->set_kinematic(on);
  if (on) stand_on_stage();
  else stage_lift_ = stage_pitch_ = 0;  // the simulation carries it from where it stands
}

// The pose a resting car takes on level ground, worked out instead of simulated: each wheel's
// spring carries a quarter of the weight, so it is shorter than at rest by g / (4 stiffness)
// (the stiffness is per unit of mass). The stage point is where the car's origin would touch
// the ground; what was added last time is taken off first, so code may still move the car.
void VehicleController::stand_on_stage() {
  GameObject& o = game_object();
  if (wheels_.size() != 4 || blueprint.wheels.size() != 4) return;
  const Quat stage_rot = o.rotation() * Quat::axis_angle({1, 0, 0}, stage_pitch_).conjugate();
  const Vec3 stage_pos = o.position() - o.up() * stage_lift_;
  const float sag = 9.81f / (4 * std::max(blueprint.suspension_stiffness, 1.0f));
  std::array<float, 4> length{};
  float lift[2] = {0, 0}, z[2] = {0, 0};  // front, rear: height of the axle's origin line, its z
  for (std::size_t i = 0; i < 4; ++i) {
    length[i] = std::max(0.0f, suspension_[i] - sag);
    const Vec3 top = blueprint.wheels[i].position;
    std::size_t axle = i < 2 ? 0 : 1;
    lift[axle] += (wheels_[i]->radius + length[i] - top.y) / 2;
    z[axle] += top.z / 2;
  }
  float span = z[0] - z[1];
  float slope = std::abs(span) > 1e-3f ? (lift[0] - lift[1]) / span : 0.0f;
  stage_lift_ = lift[1] - slope * z[1];  // at the origin, between the axles
  stage_pitch_ = -std::atan(slope) * kRadToDeg;  // a positive turn about x dips the nose
  o.set_rotation(stage_rot * Quat::axis_angle({1, 0, 0}, stage_pitch_));
  o.set_position(stage_pos + o.up() * stage_lift_);
  for (std::size_t i = 0; i < 4; ++i) {
    VehicleWheel& w = *wheels_[i];
    w.grounded = true;
    w.slip = 0;
    w.steer_angle = 0;
    w.spin = 0;
    w.game_object().set_local_position(blueprint.wheels[i].position - Vec3{0, length[i], 0});
    float camber = w.left ? -w.camber_angle : w.camber_angle;
    w.game_object().set_rotation(o.rotation() * Quat::euler(0, 0, camber));
  }
}

}  // namespace mw
