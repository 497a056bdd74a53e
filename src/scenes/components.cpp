#include "scenes/components.h"

#include "garage/garage_components.h"
#include "menus/menus_components.h"

namespace mw {

void register_game_components(ComponentRegistry& registry) {
  register_platform_components(registry);
  register_menus_components(registry);
  register_garage_components(registry);
}

}  // namespace mw
