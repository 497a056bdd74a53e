#pragma once
// The vehicle package's on-screen controls: pedals and arrows, the steering wheel and the stick.
// Each is the UI model it is drawn as (platform/ui/widgets.h) with what driving asks of it. The
// on-screen input stage (driving_input.h) presses and turns them from the frame's touches and
// mouse; MobileControls reads them.
#include <algorithm>

#include "platform/ui/widgets.h"

namespace mw {

// An on-screen pedal or arrow: pressed while a finger or the mouse holds it.
class TouchButton : public HoldButton {
 public:
  void on_create() override;
};

// An on-screen steering wheel turned by dragging; springs back when let go.
class SteeringWheelControl : public WheelDial {
 public:
  float max_angle = 270;      // degrees of wheel rotation to full lock
  float return_speed = 540;   // degrees per second back to centre once released
  bool held = false;
  void drag(float degrees) { angle = std::clamp(angle + degrees, -max_angle, max_angle); }
  float steer() const { return max_angle > 0 ? angle / max_angle : 0.0f; }
  void on_create() override;
  void update() override;
};

// An on-screen stick: x steers, y is throttle (up) or brake (down).
class JoystickControl : public ThumbStick {
 public:
  void on_create() override;
};

}  // namespace mw
