/*
 * Fills the unlock pop-up from the current record on activation; without a record or a listed
 * environment, the widgets stay as they were.
 */
#include "menus/EnvironmentPopupManager.h"

#include "menus/DesignerCards.h"
#include "menus/EnviornmentSelectionMenu.h"
#include "menus/MenuServices.h"
#include "platform/ui/widgets.h"
#include "state/records.h"

void EnvironmentPopupManager::on_enable() {
  playerData = menus::record(world(), "EnvironmentPopupManager");
  if (!playerData) return;
  auto* env = menus::environment(*playerData, playerData->CurrentEnvironment);
  if (!env) return;
  menus::show_card(menus::environment_card(world(), env->ID), nameText, picture);
  if (requiredCoins) requiredCoins->text = std::to_string(env->UnlockPrice);
  // Cash equal to the price is enough, as in UnlockEnviornment.
  if (notEnoughCash) notEnoughCash->set_active(playerData->PlayerCash < env->UnlockPrice);
}
