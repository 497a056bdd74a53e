#pragma once
// The sound clips scene files name: the start-up provides them by name (the game synthesises
// its clips), and the run's components look them up while their scene is built.
#include <string>

#include "platform/audio/audio.h"

namespace run_clips {
void provide(const std::string& name, mw::ClipRef clip);
// Null, with a log line, for a name nobody provided.
mw::ClipRef find(const std::string& name);
}  // namespace run_clips
