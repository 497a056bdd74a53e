#include "run/level/Level.h"

#include <string>

#include "platform/core/game_object.h"
#include "run/level/NightLook.h"
#include "run/run_services.h"

void Level::start() {
  if (LastKnownPosition) LastKnownPosition->set_active(false);
  if (night && MConstants::CurrentGameMode != MConstants::GAME_MODES::FREE) run_night::apply(world());
  if (run_services::analytics_present()) {
    const std::string level = std::to_string(MConstants::currentLevelNumber);
    run_services::AddEvent("level_start", {{"level_index", level}});
    run_services::AddServiceEvent("level_start_" + level);
  }
}
