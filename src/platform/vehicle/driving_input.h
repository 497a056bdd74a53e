#pragma once
// The vehicle package's two input stages (see the world's frame order in world.h), installed
// with the vehicle registry or the first on-screen control, and run inside every frame:
//
// Driving keys (order 0): keys and game pads become what the car and the HUD read.
//   axis "Horizontal"  Left/A -1, Right/D +1 (eased in over 1/3 s, back to the centre in 1/6 s),
//                      plus the left stick (beyond a dead zone)
//   axis "Vertical"    Down/S -1, Up/W +1, plus right trigger less left trigger
//   buttons            the table of driving_controls() below: handbrake, horn, lights, the
//                      blinkers, seat belt, engine, gear, hazard lights, camera and pause.
//                      Pad A is the handbrake only while no focus ring is shown (then it
//                      presses the focused control). The dashboard's and the HUD's buttons
//                      carry ButtonShortcuts (platform/ui) for them, so a key clicks the very
//                      button a tap would.
//   tilt: the sensor's where there is one, else "Horizontal" eased (about 1/6 s), so tilt
//   steering stays playable on keys.
//
// On-screen controls (order 200): the touches and the held mouse press pedals and arrows,
// turn the steering wheel (sideways drags, about half a degree per reference pixel), push the
// stick, and drag the touch-drag surface.
#include <span>
#include <string>

#include "platform/core/input.h"
#include "platform/core/world.h"

namespace mw {

// One control of the driving keys: the named input button it sets, held while its key or its
// pad button (PadButton::Count: none) is held, and what it does in words (for help screens).
struct DrivingControl {
  const char* button;
  Key key;
  PadButton pad;
  const char* key_name;  // as printed: "Space", "Q"...
  const char* pad_name;  // "A", "left shoulder"...; empty without one
  const char* what;
};
std::span<const DrivingControl> driving_controls();
// The table as lines of help text: "  Q / pad left shoulder   left blinker".
std::string describe_driving_controls();
// The keys alone on one line, for a screen: "Space handbrake, Q left blinker, ...".
std::string driving_keys_line();

// Idempotent: installs both stages once per world.
void install_driving_input(World& world);

}  // namespace mw
