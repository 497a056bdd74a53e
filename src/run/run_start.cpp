/*
 * Turns a mode name into its enum value and writes a chosen mode and level into the world's state
 * before a run.
 */
#include "run/run_start.h"

#include "platform/core/world.h"
#include "state/Career.h"
#include "state/PlayerDataController.h"
#include "state/record_settings.h"

namespace run_start {

mw::Result<MConstants::GAME_MODES> parse_mode(const std::string& name) {
  using M = MConstants::GAME_MODES;
  if (name == "LEVEL") return M::LEVEL;
  if (name == "MOUNTAIN_LEVELS") return M::MOUNTAIN_LEVELS;
  if (name == "FREE") return M::FREE;
  // Matching is exact, so "level" in lower case gives the error.
  return mw::Error{"no mode named " + name};
}

void begin(mw::World& world, MConstants::GAME_MODES mode, int level, bool keep_quality) {
  using M = MConstants::GAME_MODES;
  Career::of(world).CurrentGameMode = mode;
  Career::of(world).currentLevelNumber = level;
  auto* store = PlayerDataController::of(world);
  // Without a store the Career is already set, but no environment is recorded and no settings are
  // applied.
  if (!store) return;
  auto& r = store->playerData;
  r.CurrentEnvironment = mode == M::LEVEL ? 1 : mode == M::MOUNTAIN_LEVELS ? 2 : 3;
  record_settings::apply(world, r, keep_quality ? record_settings::Quality::Keep : record_settings::Quality::Set);
}

}  // namespace run_start
