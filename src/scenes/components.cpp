/*
 * Gathers the component classes that scene files are checked against, and puts five synthesised
 * clips into the world under string keys. start_game calls both before it loads any scene file.
 */
#include "scenes/components.h"

#include "garage/garage_components.h"
#include "menus/menus_components.h"
#include "monetisation/components.h"
#include "run/register_run_components.h"
#include "run/run_clips.h"
#include "scenes/clips.h"

namespace mw {

void register_game_components(ComponentRegistry& registry) {
  register_platform_components(registry);
  register_monetisation_components(registry);
  register_run_components(registry);
  register_menus_components(registry);
  register_garage_components(registry);
}

void provide_game_clips(World& world) {
  run_clips::provide(world, "horn", clips::horn());
  run_clips::provide(world, "indicator", clips::indicator_click());
  run_clips::provide(world, "reward", clips::reward_chime());
  run_clips::provide(world, "warning", clips::warning_buzz());
  // The key differs from the clip's name here: the checkpoint ding goes in as "pick".
  run_clips::provide(world, "pick", clips::checkpoint_ding());
}

}  // namespace mw
