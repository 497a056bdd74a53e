/*
 * Turns SDL's keyboard, mouse, touch, game controller and accelerometer input into calls on an
 * InputState. handle() takes one event at a time, with positions converted to the layout's
 * reference space, while finish_frame() polls the accelerometers instead of waiting for events.
 * Open pads live in pads_ under SDL's joystick instance id, paired with the id InputState gave
 * them: a device-added event makes the entry, button and axis events look it up, and a
 * device-removed event drops it. Some pad buttons also drive the Escape and Enter keys, so a
 * release has to consult every connected pad.
 */
#include "desktop/sdl_input.h"

#include <algorithm>
#include <array>
#include <optional>
#include <cmath>


namespace mw {

Key key_from_sdl(SDL_Keycode k) {
  // The three range tests need Key to list its letters, digits and function keys consecutively in
  // SDL's order: SDLK_c lies 2 past SDLK_a and becomes Key::A + 2.
  if (k >= SDLK_a && k <= SDLK_z) return static_cast<Key>(static_cast<int>(Key::A) + (k - SDLK_a));
  if (k >= SDLK_0 && k <= SDLK_9) return static_cast<Key>(static_cast<int>(Key::Num0) + (k - SDLK_0));
  if (k >= SDLK_F1 && k <= SDLK_F12) return static_cast<Key>(static_cast<int>(Key::F1) + (k - SDLK_F1));
  switch (k) {
    case SDLK_UP: return Key::Up;
    case SDLK_DOWN: return Key::Down;
    case SDLK_LEFT: return Key::Left;
    case SDLK_RIGHT: return Key::Right;
    case SDLK_SPACE: return Key::Space;
    // SDLK_AC_BACK is what Android's back button sends, so it acts as Escape.
    case SDLK_ESCAPE: case SDLK_AC_BACK: return Key::Escape;
    case SDLK_RETURN: case SDLK_KP_ENTER: return Key::Enter;
    case SDLK_TAB: return Key::Tab;
    case SDLK_BACKSPACE: return Key::Backspace;
    case SDLK_LSHIFT: return Key::LeftShift;
    case SDLK_RSHIFT: return Key::RightShift;
    case SDLK_LCTRL: return Key::LeftCtrl;
    default: return Key::None;
  }
}

SdlInput::SdlInput() {
  SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER | SDL_INIT_SENSOR);
  // The first accelerometer that is listed is the one kept; finish_frame() falls back to it when
  // no pad gives a reading.
  for (int i = 0; i < SDL_NumSensors(); ++i)
    if (SDL_SensorGetDeviceType(i) == SDL_SENSOR_ACCEL) {
      accel_ = SDL_SensorOpen(i);
      break;
    }
}

SdlInput::~SdlInput() {
  // Devices are closed while their subsystems still run; the quit at the end balances the
  // constructor's init.
  for (auto& [which, pad] : pads_) SDL_GameControllerClose(pad.controller);
  if (accel_) SDL_SensorClose(accel_);
  SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER | SDL_INIT_SENSOR);
}

static PadButton pad_button(Uint8 button) {
  switch (button) {
    case SDL_CONTROLLER_BUTTON_A: return PadButton::A;
    case SDL_CONTROLLER_BUTTON_B: return PadButton::B;
    case SDL_CONTROLLER_BUTTON_X: return PadButton::X;
    case SDL_CONTROLLER_BUTTON_Y: return PadButton::Y;
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER: return PadButton::LeftShoulder;
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER: return PadButton::RightShoulder;
    case SDL_CONTROLLER_BUTTON_BACK: return PadButton::Back;
    case SDL_CONTROLLER_BUTTON_START: return PadButton::Start;
    case SDL_CONTROLLER_BUTTON_DPAD_UP: return PadButton::DPadUp;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return PadButton::DPadDown;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return PadButton::DPadLeft;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return PadButton::DPadRight;
    // Count doubles as "no such button"; handle() tests for it before storing a state.
    default: return PadButton::Count;
  }
}

// The device-level keys of a pad: its back buttons are the back key, Start is Enter.
static Key pad_key(Uint8 button) {
  switch (button) {
    case SDL_CONTROLLER_BUTTON_B: case SDL_CONTROLLER_BUTTON_BACK: return Key::Escape;
    case SDL_CONTROLLER_BUTTON_START: return Key::Enter;
    default: return Key::None;
  }
}

// Whether the pad holds a button that stands for the key (as pad_key maps them).
static bool holds(const PadState& p, Key k) {
  // Must stay the inverse of pad_key(): a key added there also belongs here and in the list in
  // remove_pad(), or it would not be released properly.
  if (k == Key::Escape) return p.button(PadButton::B) || p.button(PadButton::Back);
  if (k == Key::Enter) return p.button(PadButton::Start);
  return false;
}

// Whether any pad still holds the key: two pads on one key let it go only when the last does.
static bool held_by_a_pad(const InputState& in, Key k) {
  // Reads the stored button states, so a caller has to record the button change or the
  // disconnection first.
  for (const PadState& p : in.pads())
    if (holds(p, k)) return true;
  return false;
}

static std::optional<PadAxis> pad_axis(Uint8 axis) {
  switch (axis) {
    case SDL_CONTROLLER_AXIS_LEFTX: return PadAxis::LeftX;
    case SDL_CONTROLLER_AXIS_LEFTY: return PadAxis::LeftY;
    case SDL_CONTROLLER_AXIS_RIGHTX: return PadAxis::RightX;
    case SDL_CONTROLLER_AXIS_RIGHTY: return PadAxis::RightY;
    case SDL_CONTROLLER_AXIS_TRIGGERLEFT: return PadAxis::LeftTrigger;
    case SDL_CONTROLLER_AXIS_TRIGGERRIGHT: return PadAxis::RightTrigger;
    default: return std::nullopt;
  }
}

// Sint16 reaches -32768, which divided by 32767 falls just below -1, hence the clamp. Triggers,
// which run from 0 to 32767, give 0 to 1.
static float axis_value(Sint16 v) { return std::clamp(static_cast<float>(v) / 32767.0f, -1.0f, 1.0f); }

// SDL announces every controller present at start-up and each one plugged in later; a device
// it announces twice is opened once.
void SdlInput::add_pad(int device_index, InputState& in) {
  SDL_GameController* c = SDL_GameControllerOpen(device_index);
  if (!c) return;
  // The device index only serves to open the pad; later events name it by this instance id, so
  // that is the key of pads_.
  const SDL_JoystickID which = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c));
  if (pads_.count(which)) {
    SDL_GameControllerClose(c);  // drops the second reference the open took
    return;
  }
  const char* name = SDL_GameControllerName(c);
  const int id = in.connect_pad(name && *name ? name : "game controller");
  pads_[which] = {c, id};
  // SDL leaves a pad's sensors off until they are enabled, and finish_frame() skips pads whose
  // accelerometer is off.
  if (SDL_GameControllerHasSensor(c, SDL_SENSOR_ACCEL)) SDL_GameControllerSetSensorEnabled(c, SDL_SENSOR_ACCEL, SDL_TRUE);
  // A stick already pushed when the pad is plugged in sends no motion until it moves.
  for (int a = 0; a < SDL_CONTROLLER_AXIS_MAX; ++a)
    if (auto axis = pad_axis(static_cast<Uint8>(a)))
      in.set_pad_axis(id, *axis, axis_value(SDL_GameControllerGetAxis(c, static_cast<SDL_GameControllerAxis>(a))));
}

// A pad pulled out lets go of what it held, the keys its buttons stand for included.
void SdlInput::remove_pad(SDL_JoystickID which, InputState& in) {
  auto it = pads_.find(which);
  if (it == pads_.end()) return;
  // Noted before the disconnect, while the pad's state can still be looked up; the release comes
  // after it, so that held_by_a_pad() judges by the pads that remain.
  std::vector<Key> held;
  if (const PadState* pad = in.find_pad(it->second.id))
    for (Key k : {Key::Escape, Key::Enter})
      if (holds(*pad, k)) held.push_back(k);
  in.disconnect_pad(it->second.id);
  for (Key k : held)
    if (!held_by_a_pad(in, k)) in.set_key(k, false);
  SDL_GameControllerClose(it->second.controller);
  pads_.erase(it);
}

const SdlInput::OpenPad* SdlInput::open_pad(SDL_JoystickID which) const {
  auto it = pads_.find(which);
  return it == pads_.end() ? nullptr : &it->second;
}

// Returns true for every event type it deals with, even when the event itself is ignored, and
// false for the rest.
bool SdlInput::handle(const SDL_Event& e, InputState& in, const Layout& layout, int window_w, int window_h) {
  switch (e.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      // Auto-repeat of a held key is swallowed, so one press gives one set_key().
      if (e.key.repeat) return true;
      Key k = key_from_sdl(e.key.keysym.sym);
      if (k != Key::None) in.set_key(k, e.type == SDL_KEYDOWN);
      return true;
    }
    case SDL_MOUSEMOTION:
      // SDL can also report touches as mouse events under this id; the finger cases below already
      // cover them, and each touch would count twice.
      if (e.motion.which == SDL_TOUCH_MOUSEID) return true;
      in.set_pointer(layout.to_reference({static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)}));
      return true;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      if (e.button.which == SDL_TOUCH_MOUSEID) return true;
      // Left is 0, right is 1, and the middle and extra buttons all share 2.
      int b = e.button.button == SDL_BUTTON_LEFT ? 0 : e.button.button == SDL_BUTTON_RIGHT ? 1 : 2;
      in.set_pointer(layout.to_reference({static_cast<float>(e.button.x), static_cast<float>(e.button.y)}));
      in.set_mouse_button(b, e.type == SDL_MOUSEBUTTONDOWN);
      return true;
    }
    case SDL_MOUSEWHEEL: in.add_axis("Mouse ScrollWheel", e.wheel.preciseY * 0.1f); return true;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      // SDL gives finger positions as fractions of the window: 0.5 in a window 1280 wide is pixel
      // 640.
      Vec2 pos = layout.to_reference({e.tfinger.x * static_cast<float>(window_w), e.tfinger.y * static_cast<float>(window_h)});
      int id = static_cast<int>(e.tfinger.fingerId % 1000);
      if (e.type == SDL_FINGERDOWN) in.touch_down(id, pos);
      else if (e.type == SDL_FINGERMOTION) in.touch_move(id, pos);
      else in.touch_up(id, pos);
      in.set_pointer(pos);
      return true;
    }
    // Here which is a device index, whereas in the removal, button and axis events it is an
    // instance id.
    case SDL_CONTROLLERDEVICEADDED: add_pad(e.cdevice.which, in); return true;
    case SDL_CONTROLLERDEVICEREMOVED: remove_pad(e.cdevice.which, in); return true;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
      const OpenPad* pad = open_pad(e.cbutton.which);
      if (!pad) return true;
      const bool down = e.type == SDL_CONTROLLERBUTTONDOWN;
      // The button state goes in before the key is decided. If two pads hold B and one lets go,
      // the other is still found holding it and Escape stays down; the last release sends it up.
      if (PadButton b = pad_button(e.cbutton.button); b != PadButton::Count) in.set_pad_button(pad->id, b, down);
      if (Key k = pad_key(e.cbutton.button); k != Key::None && (down || !held_by_a_pad(in, k))) in.set_key(k, down);
      return true;
    }
    case SDL_CONTROLLERAXISMOTION:
      if (const OpenPad* pad = open_pad(e.caxis.which))
        if (auto a = pad_axis(e.caxis.axis)) in.set_pad_axis(pad->id, *a, axis_value(e.caxis.value));
      return true;
    default: return false;
  }
}

void SdlInput::finish_frame(InputState& in) {
  std::optional<float> tilt;
  float acc[3];
  for (auto& [which, pad] : pads_)
    if (!tilt && SDL_GameControllerIsSensorEnabled(pad.controller, SDL_SENSOR_ACCEL) &&
        SDL_GameControllerGetSensorData(pad.controller, SDL_SENSOR_ACCEL, acc, 3) == 0)
      tilt = acc[0] / SDL_STANDARD_GRAVITY * 2.0f;
  if (!tilt && accel_ && SDL_SensorGetData(accel_, acc, 3) == 0) tilt = -acc[0] / SDL_STANDARD_GRAVITY * 2.0f;
  // With no reading the optional is empty, which tells InputState that there is no sensor tilt.
  in.set_sensor_tilt(tilt);
}

}  // namespace mw
