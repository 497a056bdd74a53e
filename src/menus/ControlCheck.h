#pragma once
// The control check: from the settings, a small screen that shows live what each input gives
// (steering, throttle, brake, handbrake, blinkers) for the keyboard, the game controller, the
// mouse and touch on the on-screen controls, what the car receives from all of them, and the
// control kind chosen, so the player sees the wheel turn before starting a level. Two devices
// steering at once are named as such.
#include <string>
#include <vector>

#include "platform/core/component.h"

namespace mw {
class GameObject;
class InputState;
class Text;
class Button;
}  // namespace mw

struct ControlReading {
  std::string device;
  float steering = 0, throttle = 0, brake = 0;
  bool handbrake = false, leftBlinker = false, rightBlinker = false;
  bool Steers() const;
};

class ControlCheck : public mw::Component {
 public:
  static inline ControlCheck* instance = nullptr;
  mw::Button* controlCheckButton = nullptr;  // on the settings panel
  mw::GameObject* controlCheckPanel = nullptr;
  mw::Text* readings = nullptr;

  static ControlCheck& Attach(mw::GameObject& settings);
  // Keyboard, game controller, mouse and touch, then what the car gets (the named axes).
  static std::vector<ControlReading> Read(const mw::InputState& in);
  static std::string Describe(const std::vector<ControlReading>& r, int selectedControl);

  void on_create() override;
  void on_destroy() override;
  void update() override;
  void Open();
  void Close();

 private:
  void BuildPanel();
};
