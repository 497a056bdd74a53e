#include "menus/LevelSelectionMenuManager.h"

#include <algorithm>

#include "menus/LevelUIController.h"
#include "menus/MainMenuManager.h"
#include "menus/MenuServices.h"
#include "monetisation/Monetisation.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/ui/widgets.h"
#include "state/Career.h"
#include "state/records.h"
#include "state/world_instance.h"

namespace {
constexpr std::string_view kTag = "menus";
using Mode = MConstants::GAME_MODES;
}  // namespace

void LevelSelectionMenuManager::on_create() {
  game::claim(world(), *this);
  match_catalogue();
  MW_INVOKE(Method, 0);  // on a following frame, once the list has its layout
}

// One button per level of the driving scene: the scene holds buttons for more levels than the
// catalogue may have, and the list ends where the catalogue does.
void LevelSelectionMenuManager::match_catalogue() {
  if (Career::of(world()).catalogueLevels <= 0) return;
  const auto keep = static_cast<std::size_t>(Career::of(world()).catalogueLevels);
  if (levelsList.size() < keep)
    mw::log::warn(kTag, "the level selection has " + std::to_string(levelsList.size()) + " buttons for " +
                            std::to_string(Career::of(world()).catalogueLevels) + " levels");
  for (std::size_t i = keep; i < levelsList.size(); ++i)
    if (levelsList[i]) levelsList[i]->game_object().set_active(false);
  if (levelsList.size() > keep) levelsList.resize(keep);
  fit_list_content();
}

// The scrolled content ends below the last button shown, its top edge where it was, so the
// list does not scroll on into empty rows.
void LevelSelectionMenuManager::fit_list_content() {
  if (levelsList.empty() || !levelsList.front()) return;
  mw::GameObject* parent = levelsList.front()->game_object().parent();
  auto* content = parent ? parent->get_component<mw::RectTransform>() : nullptr;
  if (!content || content->stretch) return;
  float bottom = 0;
  for (auto* b : levelsList)
    if (auto* rt = b ? b->game_object().get_component<mw::RectTransform>() : nullptr)
      bottom = std::max(bottom, rt->screen_rect().y + rt->screen_rect().h - content->screen_rect().y);
  const float height = bottom + 30;
  if (height >= content->size.y) return;
  content->offset.y -= (content->size.y - height) / 2;  // centre moves up by half the cut
  content->size.y = height;
}

void LevelSelectionMenuManager::on_destroy() {
  game::release(world(), *this);
}

void LevelSelectionMenuManager::on_enable() {
  playerData = menus::record(world(), "LevelSelectionMenuManager");
  if (!playerData) return;
  Career::of(world()).currentLevelNumber = menus::CareerSelection(world(), *playerData);
}

// The first career's progress places the list in both careers. A level past the last position
// keeps the last one instead of reading outside the list.
void LevelSelectionMenuManager::Method() {
  auto* r = menus::record(world(), "Method");
  if (!r) return;
  mw::log::info(kTag, std::to_string(r->LastUnlockedLevel));
  if (!scrollbar || floatValues.empty()) return;
  std::size_t i = r->LastUnlockedLevel < 5 ? 0 : static_cast<std::size_t>(r->LastUnlockedLevel - 4);
  if (i >= floatValues.size()) {
    mw::log::warn(kTag, "no scroll position for level " + std::to_string(r->LastUnlockedLevel) + "; the last one is used");
    i = floatValues.size() - 1;
  }
  scrollbar->set_value(floatValues[i]);
}

void LevelSelectionMenuManager::onLevelClick(LevelUIController* LUIControllr) {
  if (!LUIControllr || !playerData) return;
  const int L = LUIControllr->levelID;
  auto& r = *playerData;
  if (Career::of(world()).CurrentGameMode == Mode::LEVEL && L <= r.LastUnlockedLevel) {
    r.currentSelectLevel = Career::of(world()).currentLevelNumber = L;
    SelectEnviornMent();
  } else if (Career::of(world()).CurrentGameMode == Mode::MOUNTAIN_LEVELS && L <= r.LastUnlockedMountainLevel) {
    r.currentSelectMountainLevel = Career::of(world()).currentLevelNumber = L;
    SelectEnviornMent();
  } else if ((Career::of(world()).CurrentGameMode == Mode::LEVEL && L == r.LastUnlockedLevel + 1) ||
             (Career::of(world()).CurrentGameMode == Mode::MOUNTAIN_LEVELS && L == r.LastUnlockedMountainLevel + 1)) {
    if (menuManger) menuManger->ShowSubMenu(SubMenuNames::LEVEL_UNLOCK_POPUP);
  }
}

void LevelSelectionMenuManager::SelectEnviornMent() {
  const bool mountain = Career::of(world()).CurrentGameMode == Mode::MOUNTAIN_LEVELS;
  monetisation::AddEvent(world(), mountain ? "level_start_m" : "level_start",
                  {{"level_index", std::to_string(Career::of(world()).currentLevelNumber)}});
  if (auto* r = menus::record(world(), "SelectEnviornMent")) r->CurrentEnvironment = 1;  // both careers
  if (MainMenuManager::of(world())) MainMenuManager::of(world())->ShowSubMenu(SubMenuNames::LOADING);
  world().load_scene_async(1);
}

void LevelSelectionMenuManager::UnlockLevelButtonClik() {
  MW_AD_REWARD(UnlockLevel);
  monetisation::ShowRewardedAd(world());
}

void LevelSelectionMenuManager::showAd() {
  if (MainMenuManager::of(world())) MainMenuManager::of(world())->CloseSubMenu();
}

// The unlock is saved at once: a quit right after the advert loses nothing.
void LevelSelectionMenuManager::UnlockLevel() {
  monetisation::RemoveRewardHandler(*this, "UnlockLevel");
  auto* r = menus::record(world(), "UnlockLevel");
  if (!r) return;
  if (Career::of(world()).CurrentGameMode == Mode::LEVEL) {
    ++r->LastUnlockedLevel;
    Career::of(world()).currentLevelNumber = ++r->currentSelectLevel;
  } else {
    ++r->LastUnlockedMountainLevel;
    Career::of(world()).currentLevelNumber = ++r->currentSelectMountainLevel;
  }
  menus::SaveRecord(world());
  for (auto* b : levelsList)
    if (b) b->RefreshState();
}

void LevelSelectionMenuManager::LoadLevel() {
  auto* r = menus::record(world(), "LoadLevel");
  if (r && r->CurrentEnvironment >= 1 && r->CurrentEnvironment <= 3 && MainMenuManager::of(world()))
    MainMenuManager::of(world())->ShowMenu(MenuNames::GARAGE_MENU);
}
