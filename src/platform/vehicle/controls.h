#pragma once
// The vehicle package's screen side: dashboard read-out and buttons, the mobile control kinds,
// the touch-drag surface, the chase driving camera and the demo spawner. All are components
// on UI or scene objects, so the desktop draws them and tests drive them directly.
#include <algorithm>
#include <functional>
#include <string>

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/math.h"
#include "platform/vehicle/onscreen_controls.h"
#include "platform/vehicle/vehicle.h"

namespace mw {

class InputState;
class GameObject;

// What a control kind makes of the input state.
struct ControlOutput {
  float throttle = 0, brake = 0, steer = 0, handbrake = 0;
};

// The mobile controls of the driving HUD. Each kind maps the input state to the car's inputs:
//   TouchScreen   gas / brake / left / right / handbrake buttons;
//   Gyro          the device tilt steers, the pedal buttons drive;
//   SteeringWheel the on-screen wheel steers, the pedal buttons drive;
//   Joystick      the stick steers and drives, the handbrake button still works.
class MobileControls : public Component {
 public:
  TouchButton* gas = nullptr;
  TouchButton* brake = nullptr;
  TouchButton* left = nullptr;
  TouchButton* right = nullptr;
  TouchButton* handbrake = nullptr;
  SteeringWheelControl* wheel = nullptr;
  JoystickControl* joystick = nullptr;
  float tilt_sensitivity = 1.5f;

  ControlOutput read(const InputState& in, MobileControlKind kind) const;
  // Shows the parts of the kind and hides the others.
  void show_kind(MobileControlKind kind);
  void on_enable() override;
};

// The speed and engine read-out the HUD shows; reads the active player vehicle.
class DashboardInputs : public Component {
 public:
  float speed_kmh() const;
  float rpm() const;
  bool engine_running() const;
};

enum class DashboardButtonType { Headlights, LeftIndicator, RightIndicator, HazardLights, EngineStart, Gear, ChangeCamera };

// A dashboard button: clicking the Button on its object runs on_clicked(). The game's own
// subclass overrides on_clicked (it adds the blinker click) and calls perform() for the
// package's action; build_dashboard<T> builds the dashboard with it, and a scene file may name
// it. The click is wired whichever of the two components comes first on the object (by the
// first run at the latest); a subclass that overrides on_create, on_enable or start calls this
// class's too.
class DashboardButton : public Component {
 public:
  DashboardButtonType type = DashboardButtonType::Headlights;
  virtual void on_clicked() { perform(); }
  // The package's own action on the active player vehicle.
  void perform();
  void on_create() override;
  void on_enable() override;
  void start() override;
  void update() override;

 private:
  void wire();
  bool wired_ = false;
};

// A drag of a finger or of the mouse with its left button held. Screen pixels are those of
// the game's 1920x1080 screen, origin top-left, y down (the reference layout every position
// uses; the desktop scales the window to it), so a drag of 100 pixels is 100 whatever the
// window's size.
struct DragEvent {
  Vec2 position;  // screen pixels
  Vec2 delta;     // screen pixels moved since the previous drag event
};

// A screen area whose drags orbit the driving camera; touches and mouse drags alike reach it
// (the registry's input mode follows the device, so a mouse drag counts as touch input). The
// game overrides the handlers.
class TouchDragSurface : public Component {
 public:
  bool pressing = false;
  virtual void on_drag(const DragEvent& e);
  virtual void on_end_drag(const DragEvent& e);
};

// Follows the player vehicle: from behind (chase), from the driver's seat looking ahead over
// the bonnet (cockpit), or from behind looking back at the car's front (look back). Drags orbit
// the chase and look-back views, which swing back when let go.
enum class CameraView { Chase, Cockpit, LookBack };

class DrivingCamera : public Component {
 public:
  GameObject* target = nullptr;
  CameraView view = CameraView::Chase;
  // The Camera button's cycle: chase, cockpit, look back, chase again.
  void next_view();
  float distance = 6, height = 2.2f;
  float orbit_yaw = 0, orbit_pitch = 10;  // degrees, from drags
  float drag_sensitivity = 0.2f;
  float return_rate = 2;  // per second once the drag surface is let go
  bool dragging = false;
  void on_drag(const DragEvent& e);
  void on_create() override;
  void on_destroy() override;
  void late_update() override;

 private:
  void follow_cockpit(const GameObject& t);
};

// Spawns the chosen template as the player vehicle when it first runs. The game's level
// spawner extends it (choice of index and pose).
class VehicleDemoSpawner : public Component {
 public:
  int selected_vehicle_index = 0;
  int behavior_index = 0;
  void start() override { spawn(); }
  // Spawns at this object's pose; a current player vehicle hands over its pose and is removed.
  virtual void spawn();
  void spawn_at(Vec3 position, Quat rotation);
};

// Builds a standard dashboard under a canvas object, with buttons of class T (the game's own
// subclass, or the package's); returns the root of the buttons.
GameObject& build_dashboard(World& world, GameObject& canvas,
                            const std::function<DashboardButton&(GameObject&)>& add_button);
template <typename T = DashboardButton>
GameObject& build_dashboard(World& world, GameObject& canvas) {
  return build_dashboard(world, canvas, [](GameObject& o) -> DashboardButton& { return o.add_component<T>(); });
}
// Builds the mobile controls under a canvas object and registers them.
MobileControls& build_mobile_controls(World& world, GameObject& canvas);
// A driving camera object with a Camera, registered as the active one.
DrivingCamera& create_driving_camera(World& world);

}  // namespace mw
