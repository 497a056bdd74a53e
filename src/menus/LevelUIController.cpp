#include "menus/LevelUIController.h"

#include "menus/MenuServices.h"
#include "monetisation/Monetisation.h"
#include "platform/ui/icons.h"
#include "platform/ui/widgets.h"
#include "state/Career.h"
#include "state/best_stars.h"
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
  ShowStars();
}

// A won level's tile shows its best stars under its number, filled for earned and hollow for
// not, unless it is the selected level (its own mark takes that place).
void LevelUIController::ShowStars() {
  mw::GameObject* row = game_object().find_child("stars");
  auto* text = row ? row->get_component<mw::Text>() : nullptr;
  if (!text) return;
  const int earned = best_stars::Get(static_cast<int>(Career::of(world()).CurrentGameMode), levelID);
  std::string s;
  for (int i = 0; i < best_stars::kMax; ++i) s += mw::icon_utf8(*mw::icon_glyph(i < earned ? "star" : "star_empty"));
  text->text = s;
  row->set_active(earned > 0 && !(currentImage && currentImage->active_self()));
}
