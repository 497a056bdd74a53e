/*
 * Picks one text at start and copies it into the labels that are set.
 */
#include "run/hud/MissionStatementController.h"

#include "platform/ui/widgets.h"
#include "run/level/Level.h"
#include "run/level/LevelsManager.h"
#include "state/Career.h"
#include "state/MConstants.h"

void MissionStatementController::start() {
  std::string text;
  // With neither free roam nor a current level, the labels keep their text.
  if (Career::of(world()).CurrentGameMode == MConstants::GAME_MODES::FREE) text = "Drive Pickup freely to explore beautiful environment!";
  else if (const Level* l = LevelsManager::Current(world())) text = l->MissionInfo;
  else return;
  for (auto* t : missionText)
    if (t) t->text = text;
}
