#pragma once
// The control check: from the settings, a small screen that shows live what each input gives
// (steering, throttle, brake, handbrake, blinkers) for the keyboard, each game controller
// plugged in (its number and name), the mouse and touch on the check's own on-screen controls
// (those of the chosen control kind, to try), what the car receives, and the control kind
// chosen, so the player sees the wheel turn before starting a level. Two devices steering at
// once, two controllers included, are named as such.
// Each device shows as a row of pictures, the controls as the driving screen draws them: its
// wheel turning with the steering, the brake and gas pedals lit as far as they are pressed, the
// handbrake and the blinker arrows lit while on; the same readings in words are the hidden
// `readings` text (what scripts print).
// It opens as a dialog: the whole window dimmed (controlCheckDim) behind an opaque panel.
// Names a script can reach: controlCheckButton, controlCheckPanel, readings, checkKind (the
// kind and any note over the rows), checkRow1.. (each with device, wheel, brake, gas,
// handbrake, leftBlinker, rightBlinker), keyList (the keys of a level), closeControlCheck, and
// the on-screen controls checkGas, checkBrake, checkHandbrake, checkLeft, checkRight,
// checkWheel, checkStick.
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/vehicle/controls.h"
#include "state/world_instance.h"

namespace mw {
class GameObject;
class InputState;
class Text;
class Button;
class ControlPicture;
}  // namespace mw

struct ControlReading {
  std::string device;
  float steering = 0, throttle = 0, brake = 0;
  bool handbrake = false, leftBlinker = false, rightBlinker = false;
  std::string name;  // a controller's own name
  bool Steers() const;
};

class ControlCheck : public mw::Component {
 public:
  // The world's one ControlCheck (null while there is none).
  static ControlCheck* of(const mw::World& w) { return game::the_one<ControlCheck>(w); }
  mw::Button* controlCheckButton = nullptr;  // on the settings panel
  mw::GameObject* controlCheckPanel = nullptr;
  mw::Text* readings = nullptr;

  static ControlCheck& Attach(mw::GameObject& settings);
  // Keyboard, each controller, mouse and touch (the on-screen controls' reading), then what the
  // car gets: `mobile` (the on-screen kind's whole output, tilt included) once the on-screen
  // controls have taken over, else the named axes.
  static std::vector<ControlReading> Read(const mw::InputState& in, const ControlReading& onScreen,
                                          const ControlReading* mobile);
  static std::string Describe(const std::vector<ControlReading>& r, int selectedControl);
  // "Control kind: buttons", and what the rows alone do not say: no controller plugged in,
  // two devices steering at once.
  static std::string Heading(const std::vector<ControlReading>& r, int selectedControl);
  static std::string KeysInTwoLines(const std::string& keys);
  static constexpr std::size_t kRows = 7;  // keyboard, four controllers, mouse / touch, the car

  void on_create() override;
  void on_disable() override;
  void on_destroy() override;
  void update() override;
  void Open();
  void Close();

 private:
  void BuildPanel();
  void BuildTryOut();
  void BuildRows();
  void ShowRows(const std::vector<ControlReading>& r);
  struct Row {
    mw::GameObject* row = nullptr;
    mw::Text* device = nullptr;
    mw::ControlPicture *wheel = nullptr, *brake = nullptr, *gas = nullptr, *handbrake = nullptr, *left = nullptr,
                       *right = nullptr;
  };
  mw::GameObject* controlCheckDim_ = nullptr;  // the window's dim behind the panel
  std::vector<Row> rows_;
  mw::Text* kindLine_ = nullptr;
  // What the chosen kind's on-screen controls give the car (tilt steering included).
  ControlReading ReadOnScreen(int kind) const;
  // The check's own on-screen controls, read as the driving HUD reads its own; not registered
  // with the vehicles, so the car never drives from them.
  mw::MobileControls tryOut_;
};
