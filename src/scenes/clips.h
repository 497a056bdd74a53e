#pragma once
// Sound clips the game synthesises at start: no audio files to ship or decode.
#include "platform/audio/audio.h"

namespace mw::clips {

ClipRef engine_loop();  // a one-second loop; its pitch follows the engine speed
ClipRef horn();
ClipRef indicator_click();
ClipRef reward_chime();
ClipRef warning_buzz();

}  // namespace mw::clips
