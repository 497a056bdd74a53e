/*
 * Each frame runs in two halves. Drags and the optional automatic turn add to velocityX and
 * velocityY, then late_update adds those to the yaw and pitch, places the camera at distance from
 * the target, fades the velocities and fits the field of view to the window. GarageDragSurface
 * feeds OnDrag through the world's claimed camera, so drags reach it only between on_create and
 * on_destroy.
 */
#include "garage/OrbitCameraGarage.h"

#include <algorithm>
#include <cmath>

#include "platform/core/game_object.h"
#include "platform/core/input.h"
#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/core/world.h"
#include "platform/physics/physics.h"
#include "platform/render/render.h"
#include "platform/ui/ui_screen.h"
#include "platform/vehicle/vehicle.h"
#include "state/world_instance.h"

void OrbitCameraGarage::on_create() { game::claim(world(), *this); }

void OrbitCameraGarage::on_destroy() {
  game::release(world(), *this);
}

// The yaw and pitch start from the object's own rotation, so the first frame doesn't jump. The
// field of view is stored here because late_update overwrites the camera's own value later.
void OrbitCameraGarage::start() {
  autoRotateValue = 1;
  const mw::Vec3 e = game_object().euler_angles();
  rotationYAxis = e.y;
  rotationXAxis = e.x;
  if (auto* rb = game_object().get_component<mw::Rigidbody>()) rb->set_freeze_rotation(true);
  if (auto* cam = game_object().get_component<mw::Camera>()) designedFieldOfView_ = cam->field_of_view;
}

void OrbitCameraGarage::update() {
  if (autoRotateOn) velocityX += autoRotateSpeed * autoRotateValue * time().delta_time;
  // Set after its use above, so a change of autoRotateReverse turns the camera the other way from
  // the next update on.
  autoRotateValue = autoRotateReverse ? -1.0f : 1.0f;
}

void OrbitCameraGarage::OnDrag(const mw::DragEvent& e) {
  // Velocities are degrees per frame: with xSpeed 1, a drag delta of 100 adds 0.1 degrees to every
  // following frame's turn until damping wears it off.
  velocityX += e.delta.x * xSpeed / 1000.0f;
  velocityY += e.delta.y * ySpeed / 1000.0f;
}

void OrbitCameraGarage::late_update() {
  if (!target) {
    mw::log::warn("garage", "Orbit Camera - No Target Set");
    return;
  }
  rotationYAxis += velocityX;
  rotationXAxis -= velocityY;
  rotationXAxis = ClampAngle(rotationXAxis, yMinLimit, yMaxLimit);
  const mw::Quat rotation = mw::Quat::euler(rotationXAxis, rotationYAxis, 0);
  const float scroll = input().get_axis("Mouse ScrollWheel") + PinchScroll(input());
  // A positive scroll brings the camera closer: one notch of 0.1 shortens the distance by 0.5, so
  // 1.5 becomes 1.0. The result is held between distanceMin and distanceMax.
  distance = std::max(distanceMin, std::min(distance + scroll * -5.0f, distanceMax));
  const mw::Vec3 centre = target->position();
  if (collision) {
    auto* physics = world().service<mw::PhysicsWorld>();
    mw::RaycastHit hit;
    if (physics && physics->line_cast(centre, game_object().position(), &hit)) distance -= hit.distance;
  }
  game_object().set_rotation(rotation);
  // The offset is turned by the same rotation the camera gets, so the camera sits behind the
  // target along its own view and keeps looking at it.
  game_object().set_position(centre + rotation * mw::Vec3{0, 0, -distance});
  // Capped at 1 so a long frame stops the turn instead of reversing it. With smoothTime 2 and a
  // 0.02 second frame, t is 0.04 and a velocity of 10 falls to 9.6.
  const float t = std::min(1.0f, time().delta_time * smoothTime);
  velocityX = mw::lerp(velocityX, 0.0f, t);
  velocityY = mw::lerp(velocityY, 0.0f, t);
  FitViewToWindow();
}

float OrbitCameraGarage::FieldOfViewFor(float designed, float aspect) {
  constexpr float kDesignedAspect = mw::UiScreen::kReferenceWidth / mw::UiScreen::kReferenceHeight;
  // Written as a negated test so that a NaN aspect also gets the designed angle.
  if (!(aspect > 0) || aspect >= kDesignedAspect) return designed;
  // Widens the half-angle's tangent by the ratio of the aspects. For 60 degrees at 4:3, 0.577
  // times 1.333 is 0.770, which gives about 75 degrees.
  const float half = std::tan(designed * mw::kDegToRad / 2) * kDesignedAspect / aspect;
  return 2 * std::atan(half) * mw::kRadToDeg;
}

void OrbitCameraGarage::FitViewToWindow() {
  auto* cam = game_object().get_component<mw::Camera>();
  const mw::UiScreen* screen = mw::UiScreen::find(world());
  if (!cam || designedFieldOfView_ <= 0 || !screen || screen->window_height() <= 0) return;
  // Computed from the stored angle, not the camera's current one; otherwise the widening would
  // compound every frame.
  cam->field_of_view = FieldOfViewFor(designedFieldOfView_, screen->window_width() / screen->window_height());
}

float OrbitCameraGarage::PinchScroll(const mw::InputState& in) {
  const auto& t = in.touches();
  if (t.size() < 2) return 0;
  const float now = mw::Vec2::distance(t[0].position, t[1].position);
  // Taking each touch's delta off its position gives last frame's spread. Fingers going from 200
  // to 260 apart give 60 / 60 * 0.1 = 0.1, one notch.
  const float before = mw::Vec2::distance(t[0].position - t[0].delta, t[1].position - t[1].delta);
  return (now - before) / kPinchPixelsPerNotch * 0.1f;
}

float OrbitCameraGarage::ClampAngle(float angle, float min, float max) {
  // Wraps by one turn only, before clamping: 370 becomes 10, and -400 becomes -40, which the
  // default limits then raise to -20.
  if (angle < -360) angle += 360;
  if (angle > 360) angle -= 360;
  return std::max(min, std::min(angle, max));  // no fault on limits the wrong way round
}

void GarageDragSurface::on_drag(const mw::DragEvent& e) {
  auto& reg = mw::VehicleRegistry::of(world());
  if (reg.input_mode != mw::InputMode::Mobile) return;
  pressing = true;
  if (currentScene == CurrentScene::GameplayScene) {
    if (auto* cam = reg.active_camera()) cam->on_drag(e);
  } else if (OrbitCameraGarage::of(world())) {
    OrbitCameraGarage::of(world())->OnDrag(e);
  }
}

void GarageDragSurface::on_end_drag(const mw::DragEvent& e) {
  if (currentScene == CurrentScene::GameplayScene) {
    mw::TouchDragSurface::on_end_drag(e);
    return;
  }
  if (mw::VehicleRegistry::of(world()).input_mode == mw::InputMode::Mobile) pressing = false;
}
