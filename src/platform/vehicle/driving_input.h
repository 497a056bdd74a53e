#pragma once
// The vehicle package's two input stages (see the world's frame order in world.h), installed
// with the vehicle registry or the first on-screen control, and run inside every frame:
//
// Driving keys (order 0): keys and game pads become what the car and the HUD read.
//   axis "Horizontal"  Left/A -1, Right/D +1 (eased in over 1/3 s, back to the centre in 1/6 s),
//                      plus the left stick (beyond a dead zone)
//   axis "Vertical"    Down/S -1, Up/W +1, plus right trigger less left trigger
//   button "Handbrake" Space or pad A        button "Horn"           H or pad Y
//   button "Lights"    L or pad X            button "LeftIndicator"  Q or left shoulder
//                                            button "RightIndicator" E or right shoulder
//   tilt: the sensor's where there is one, else "Horizontal" eased (about 1/6 s), so tilt
//   steering stays playable on keys.
//
// On-screen controls (order 200): the touches and the held mouse press pedals and arrows,
// turn the steering wheel (sideways drags, about half a degree per reference pixel), push the
// stick, and drag the touch-drag surface.
#include "platform/core/world.h"

namespace mw {

// Idempotent: installs both stages once per world.
void install_driving_input(World& world);

}  // namespace mw
