/*
 * Sets the scene up when a level starts: hides the start marker, darkens a night level outside
 * free roam, and reports the start to analytics when present, both as an event with the level
 * number and under a name such as level_start_7.
 */
#include "run/level/Level.h"

#include <string>

#include "monetisation/Monetisation.h"
#include "platform/core/game_object.h"
#include "run/level/NightLook.h"
#include "state/Career.h"

void Level::start() {
  if (LastKnownPosition) LastKnownPosition->set_active(false);
  if (night && Career::of(world()).CurrentGameMode != MConstants::GAME_MODES::FREE) run_night::apply(world());
  if (monetisation::analytics_present(world())) {
    const std::string level = std::to_string(Career::of(world()).currentLevelNumber);
    monetisation::AddEvent(world(), "level_start", {{"level_index", level}});
    monetisation::AddServiceEvent(world(), "level_start_" + level);
  }
}
