#pragma once
// Every component class a scene file may name: the platform's, then each room's. A room adds
// its classes from its own register_<room>_components function, called from here.
#include "platform/scene/registry.h"

namespace mw {

void register_game_components(ComponentRegistry& registry);

}  // namespace mw
