#pragma once
// SDL events into the game's InputState.
//
// Keyboard: arrows or WASD drive ("Horizontal", "Vertical" axes), Space handbrake, Q and E the
// left and right blinkers, H horn, L lights, Escape the back key. Mouse and touches land in
// the 1920x1080 reference layout. Game controllers: left stick steers, right and left triggers
// are throttle and brake, A handbrake, B or Back the back key, X lights, Y horn, the shoulder
// buttons the blinkers.
// Tilt: a controller's accelerometer, else the device's own accelerometer; without either,
// tilt follows the "Horizontal" axis (keys or stick), eased, so tilt steering stays playable.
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
  // After the frame's events: axes and tilt from keys, sticks and sensors.
  void finish_frame(InputState& in, float dt);

 private:
  std::map<SDL_JoystickID, SDL_GameController*> pads_;
  SDL_Sensor* accel_ = nullptr;
  float eased_tilt_ = 0;
};

Key key_from_sdl(SDL_Keycode k);

}  // namespace mw
