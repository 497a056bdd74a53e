/*
 * Decides which kind of control is in use and writes the help for it, one control per line. Keys
 * and pad put throttle, brake and steering first and take the rest from the shared table of
 * driving controls. The touch text is fixed apart from steering, which follows the control kind
 * held by the vehicle registry.
 */
#include "run/hud/ControlsHelp.h"

#include <cstring>

#include "platform/core/world.h"
#include "platform/vehicle/driving_input.h"
#include "platform/vehicle/vehicle.h"

namespace {

// The driving table's line for one control, as `device` names it ("" when it has none).
std::string line(const char* name, const char* what) { return std::string(name) + "   " + what + "\n"; }

std::string table(bool pad) {
  std::string out;
  for (const auto& c : mw::driving_controls()) {
    const char* name = pad ? c.pad_name : c.key_name;
    // A control with a null or empty name on this device gets no line.
    if (name && *name) out += line(name, c.what);
  }
  return out;
}

std::string touch_steering(mw::MobileControlKind k) {
  // TouchScreen leaves the switch for the arrows text below.
  switch (k) {
    case mw::MobileControlKind::Gyro: return "tilt the device";
    case mw::MobileControlKind::SteeringWheel: return "turn the wheel on screen";
    case mw::MobileControlKind::Joystick: return "push the stick on screen";
    case mw::MobileControlKind::TouchScreen: break;
  }
  return "the arrows at the left";
}

}  // namespace

ControlKind selected_control_kind(mw::World& world) {
  // Touch is tested first, so a connected pad does not change the help while the input mode is
  // Mobile.
  if (mw::VehicleRegistry::of(world).input_mode == mw::InputMode::Mobile) return ControlKind::Touch;
  if (!world.input().pads().empty()) return ControlKind::Pad;
  return ControlKind::Keys;
}

std::string controls_help(mw::World& world, ControlKind kind) {
  switch (kind) {
    case ControlKind::Keys:
      return line("W / Up", "throttle") + line("S / Down", "brake") + line("A D / Left Right", "steer") + table(false);
    case ControlKind::Pad:
      return line("right trigger", "throttle") + line("left trigger", "brake") + line("left stick", "steer") + table(true) +
             line("BELT, ENGINE", "buttons on screen (D-pad, then A)");
    case ControlKind::Touch: break;
  }
  // The string from touch_steering is a temporary, but it lives until the whole return expression
  // is done, so its c_str() stays valid while line copies it.
  return line("pedals at the right", "throttle and brake") +
         line("steer", touch_steering(mw::VehicleRegistry::of(world).control_kind()).c_str()) +
         line("BELT", "seat belt (left)") + line("dashboard", "blinkers, lights, engine, gear") + line("II", "pause (top left)");
}

// For the keyboard the key's name is looked up in the driving table, so the text follows a change
// of binding there.
std::string belt_control(ControlKind kind) {
  if (kind == ControlKind::Keys) {
    for (const auto& c : mw::driving_controls())
      if (std::strcmp(c.button, "SeatBelt") == 0) return std::string("press ") + c.key_name;
  }
  if (kind == ControlKind::Pad) return "pick the BELT button with the D-pad and press A";
  return "tap the BELT button";
}
