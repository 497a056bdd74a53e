#pragma once
// The vehicle package's on-screen controls as models: pedals and arrows, the steering wheel and
// the stick. The on-screen input stage (driving_input.h) presses and turns them from the frame's
// touches and mouse; the desktop draws them; MobileControls reads them.
#include <algorithm>

#include "platform/core/component.h"
#include "platform/core/math.h"

namespace mw {

// An on-screen pedal or arrow: pressed while a finger or the mouse holds it.
class TouchButton : public Component {
 public:
  bool pressed = false;
  void on_create() override;
};

// An on-screen steering wheel turned by dragging; springs back when let go.
class SteeringWheelControl : public Component {
 public:
  float max_angle = 270;      // degrees of wheel rotation to full lock
  float return_speed = 540;   // degrees per second back to centre once released
  float angle = 0;
  bool held = false;
  void drag(float degrees) { angle = std::clamp(angle + degrees, -max_angle, max_angle); }
  float steer() const { return max_angle > 0 ? angle / max_angle : 0.0f; }
  void on_create() override;
  void update() override;
};

// An on-screen stick: x steers, y is throttle (up) or brake (down).
class JoystickControl : public Component {
 public:
  Vec2 value;  // each -1..1
  void set_value(Vec2 v) { value = {std::clamp(v.x, -1.0f, 1.0f), std::clamp(v.y, -1.0f, 1.0f)}; }
  void on_create() override;
};

}  // namespace mw
