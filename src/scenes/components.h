#pragma once
// Every component class a scene file may name: the platform's, then each room's. A room adds
// its classes from its own register_<room>_components function, called from here.
#include "platform/scene/registry.h"

namespace mw {

class World;

void register_game_components(ComponentRegistry& registry);
// The sound clips the driving scene names, handed to the world (start-up does this).
void provide_game_clips(World& world);

}  // namespace mw
