#include "scenes/components.h"

#include "garage/garage_components.h"
#include "monetisation/components.h"
#include "menus/menus_components.h"
#include "run/register_run_components.h"
#include "run/run_clips.h"
#include "scenes/clips.h"
#include "menus/menus_components.h"

namespace mw {

void register_game_components(ComponentRegistry& registry) {
  register_platform_components(registry);
  register_monetisation_components(registry);
  register_run_components(registry);
  // The clips the driving scene names.
  run_clips::provide("horn", clips::horn());
  run_clips::provide("indicator", clips::indicator_click());
  run_clips::provide("reward", clips::reward_chime());
  run_clips::provide("warning", clips::warning_buzz());
  run_clips::provide("pick", clips::checkpoint_ding());
  register_menus_components(registry);
  register_garage_components(registry);
}

}  // namespace mw
