#pragma once
// Sound clips the game synthesises: no audio files to ship or decode. Each call makes a new
// clip; keep it where it is used (start-up hands the driving scene's to its world).
#include "platform/audio/audio.h"

namespace mw::clips {

ClipRef engine_loop();  // a one-second loop; its pitch follows the engine speed
ClipRef horn();
ClipRef indicator_click();
ClipRef reward_chime();
ClipRef warning_buzz();

}  // namespace mw::clips
