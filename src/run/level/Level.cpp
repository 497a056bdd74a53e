#include "run/level/Level.h"

#include <string>

#include "platform/core/game_object.h"
#include "run/level/NightLook.h"
#include "run/run_services.h"
#include "state/Career.h"

void Level::start() {
  if (LastKnownPosition) LastKnownPosition->set_active(false);
  if (night && Career::of(world()).CurrentGameMode != MConstants::GAME_MODES::FREE) run_night::apply(world());
  if (run_services::analytics_present(world())) {
    const std::string level = std::to_string(Career::of(world()).currentLevelNumber);
    run_services::AddEvent(world(), "level_start", {{"level_index", level}});
    run_services::AddServiceEvent(world(), "level_start_" + level);
  }
}
