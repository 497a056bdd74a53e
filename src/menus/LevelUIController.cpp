#include "menus/LevelUIController.h"

#include "menus/MenuServices.h"
#include "monetisation/Monetisation.h"
#include "platform/ui/widgets.h"
#include "state/Career.h"
#include "state/MConstants.h"
#include "state/records.h"

namespace {
void show(mw::GameObject* o, bool on) {
  if (o) o->set_active(on);
}
}  // namespace

void LevelUIController::on_enable() {
  playerData = menus::record(world(), "LevelUIController");
  if (levelNoText) levelNoText->text = "Level " + std::to_string(levelID);
  RefreshState();
}

// In the second career the next level counts as locked while no advert can be shown.
void LevelUIController::RefreshState() {
  if (!playerData) return;
  const bool first = Career::of(world()).CurrentGameMode == MConstants::GAME_MODES::LEVEL;
  const int unlocked = first ? playerData->LastUnlockedLevel : playerData->LastUnlockedMountainLevel;
  const int selected = first ? playerData->currentSelectLevel : playerData->currentSelectMountainLevel;
  const bool open = levelID <= unlocked;
  const bool next = levelID == unlocked + 1 && (first || monetisation::IsAdapterReady(world()));
  show(freeLockedImage, next);
  show(lockImage, !open && !next);
  show(currentImage, open && levelID == selected);
  if (levelButton) levelButton->interactable = open || next;
}
