#pragma once
// The sound clips scene files name: the start-up hands them to the world by name (the game
// synthesises its clips), and the run's components look them up while their scene is built.
#include <string>

#include "platform/audio/audio.h"

namespace mw {
class World;
}

namespace run_clips {
void provide(mw::World& world, const std::string& name, mw::ClipRef clip);
// Null, with a log line, for a name nobody provided to this world.
mw::ClipRef find(mw::World& world, const std::string& name);
}  // namespace run_clips
