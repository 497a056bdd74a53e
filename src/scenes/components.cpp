#include "scenes/components.h"

#include "menus/menus_components.h"
#include "monetisation/components.h"

namespace mw {

void register_game_components(ComponentRegistry& registry) {
  register_platform_components(registry);
  register_menus_components(registry);
  register_monetisation_components(registry);
}

}  // namespace mw
