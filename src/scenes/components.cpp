#include "scenes/components.h"

namespace mw {

void register_game_components(ComponentRegistry& registry) {
  register_platform_components(registry);
}

}  // namespace mw
