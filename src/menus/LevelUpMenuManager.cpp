/*
 * Activation caches the record and shows the coming rank; giveReward then pays into that cached
 * record and saves it.
 */
#include "menus/LevelUpMenuManager.h"

#include "menus/MenuServices.h"
#include "platform/ui/widgets.h"
#include "state/amounts.h"
#include "state/records.h"

void LevelUpMenuManager::on_enable() {
  playerData = menus::record(world(), "LevelUpMenuManager");
  if (requiredCoins) requiredCoins->text = std::to_string(Reward);
  // Widened before adding, so the largest 32-bit rank cannot overflow.
  if (playerData && rankText) rankText->text = std::to_string(static_cast<std::int64_t>(playerData->Rank) + 1);
}

void LevelUpMenuManager::giveReward() {
  if (!playerData) return;
  amounts::credit(playerData->PlayerCash, Reward);
  amounts::credit(playerData->Rank, 1);
  menus::SaveRecord(world());
}
