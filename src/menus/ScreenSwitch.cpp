/*
 * Applies a set of panel changes in a fixed order: mode, environment, hide, show. The selection
 * comes first because panels refresh as they are activated and must find the new values.
 */
#include "menus/ScreenSwitch.h"

#include "menus/MenuServices.h"
#include "platform/core/log.h"
#include "state/Career.h"
#include "state/MConstants.h"
#include "state/records.h"

void ScreenSwitch::on_enable() {
  if (applyOnEnable) Apply();
}

void ScreenSwitch::Apply() {
  // A value such as 3 is logged and leaves the mode alone, but the panels are still switched.
  if (gameMode >= 0 && gameMode <= 2)
    Career::of(world()).CurrentGameMode = static_cast<MConstants::GAME_MODES>(gameMode);
  else if (gameMode != -1)
    mw::log::warn("menus", "game mode " + std::to_string(gameMode) + " is not a mode; unchanged");
  if (environment != 0)
    if (auto* r = menus::record(world(), "ScreenSwitch")) r->CurrentEnvironment = environment;
  for (auto* o : hide)
    if (o) o->set_active(false);
  for (auto* o : show)
    if (o) {
      o->set_active(false);  // shown afresh, so it refreshes
      o->set_active(true);
    }
}
