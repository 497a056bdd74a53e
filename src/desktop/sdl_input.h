#pragma once
// SDL events into the game's InputState, and nothing more: keys, the mouse and touches (in the
// 1920x1080 reference layout), the wheel, game controllers (each its own pad in the input state,
// plugged in and pulled out while the game runs) and a tilt sensor. What they mean to the game (driving axes, UI clicks, on-screen
// controls) is decided inside the frame by the world's input stages.
// A pad's B and Back buttons are also the back key, and Start is Enter, as a phone's back
// button is Escape.
// Tilt: a controller's accelerometer, else the device's own accelerometer.
#include <SDL.h>

#include <map>

#include "desktop/layout.h"
#include "platform/core/input.h"

namespace mw {

class SdlInput {
 public:
  SdlInput();
  ~SdlInput();
  SdlInput(const SdlInput&) = delete;
  SdlInput& operator=(const SdlInput&) = delete;

  // Returns false for events the input does not use.
  bool handle(const SDL_Event& e, InputState& in, const Layout& layout, int window_w, int window_h);
  // After the frame's events: the tilt sensor.
  void finish_frame(InputState& in);

 private:
  struct OpenPad {
    SDL_GameController* controller;
    int id;  // its number in the input state
  };
  void add_pad(int device_index, InputState& in);
  void remove_pad(SDL_JoystickID which, InputState& in);
  const OpenPad* open_pad(SDL_JoystickID which) const;
  std::map<SDL_JoystickID, OpenPad> pads_;
  SDL_Sensor* accel_ = nullptr;
};

Key key_from_sdl(SDL_Keycode k);

}  // namespace mw
