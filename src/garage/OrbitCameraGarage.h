#pragma once
// The menu scene's camera: circles the garage stage at a yaw and pitch, turned by drags (through
// the garage's drag surface) and optionally by itself, zoomed by the scroll axis, every turn
// damped so a flick coasts to a stop. The camera's field of view is the designer's for a 16:9
// window and any wider one; a narrower window (4:3) sees as wide as 16:9 does, taller, as the
// screens' layout keeps its 16:9 width there, so the vehicle keeps its place between them.
#include "platform/core/component.h"
#include "platform/vehicle/controls.h"
#include "state/MConstants.h"
#include "state/world_instance.h"

namespace mw {
class GameObject;
class InputState;
}

class OrbitCameraGarage : public mw::Component {
 public:
  // The world's one OrbitCameraGarage (null while there is none).
  static OrbitCameraGarage* of(const mw::World& w) { return game::the_one<OrbitCameraGarage>(w); }

  mw::GameObject* target = nullptr;
  bool autoRotateOn = false;
  bool autoRotateReverse = false;
  float autoRotateSpeed = 1;
  float autoRotateValue = 1;
  float distance = 1.5f;
  float distanceMin = 1;
  float distanceMax = 3;
  float xSpeed = 1;
  float ySpeed = 1;
  float yMinLimit = -20;
  float yMaxLimit = 80;
  float smoothTime = 2;
  float rotationYAxis = 0;
  float rotationXAxis = 0;
  float velocityX = 0;
  float velocityY = 0;
  bool collision = false;

  void on_create() override;
  void on_destroy() override;
  void start() override;
  void update() override;
  void late_update() override;
  void OnDrag(const mw::DragEvent& e);
  static float ClampAngle(float angle, float min, float max);
  // The vertical field of view, in degrees, that shows a window of `aspect` (width / height)
  // what `designed` shows a 16:9 one across.
  static float FieldOfViewFor(float designed, float aspect);
  // Two fingers moving apart zoom in as the wheel turned forward does: this many reference
  // pixels of spread make one notch (0.1 of the scroll axis).
  static constexpr float kPinchPixelsPerNotch = 60;
  static float PinchScroll(const mw::InputState& in);

 private:
  void FitViewToWindow();
  float designedFieldOfView_ = 0;  // the camera's own, taken at the first run
};

// The vehicle package's drag surface, sending drags to the driving camera or, in the menu
// scene, to the garage's orbit camera.
class GarageDragSurface : public mw::TouchDragSurface {
 public:
  CurrentScene currentScene = CurrentScene::GameplayScene;
  void on_drag(const mw::DragEvent& e) override;
  void on_end_drag(const mw::DragEvent& e) override;
};
