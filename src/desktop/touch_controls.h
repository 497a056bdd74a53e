#pragma once
// Feeds pointer and touches to the vehicle package's on-screen controls (pedals, steering
// wheel, stick, drag surface). Window and headless runs call it the same way, before each
// frame's step, so scripted touches drive them too.
#include "platform/core/world.h"

namespace mw {

void update_touch_controls(World& world);

}  // namespace mw
