#include "menus/LevelUpMenuManager.h"

#include "menus/MenuServices.h"
#include "platform/ui/widgets.h"
#include "state/records.h"

void LevelUpMenuManager::on_enable() {
  playerData = menus::record(world(), "LevelUpMenuManager");
  if (requiredCoins) requiredCoins->text = std::to_string(Reward);
  if (playerData && rankText) rankText->text = std::to_string(playerData->Rank + 1);
}

void LevelUpMenuManager::giveReward() {
  if (!playerData) return;
  playerData->PlayerCash += Reward;
  playerData->Rank += 1;
  menus::SaveRecord(world());
}
