#include "menus/LevelSelectionMenuManager.h"

#include <algorithm>

#include "menus/LevelUIController.h"
#include "menus/MainMenuManager.h"
#include "menus/MenuServices.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/ui/widgets.h"
#include "state/records.h"

namespace {
constexpr std::string_view kTag = "menus";
using Mode = MConstants::GAME_MODES;
}  // namespace

void LevelSelectionMenuManager::on_create() {
  Instance = this;
  match_catalogue();
  MW_INVOKE(Method, 0);  // on a following frame, once the list has its layout
}

// One button per level of the driving scene: the scene holds buttons for more levels than the
// catalogue may have, and the list ends where the catalogue does.
void LevelSelectionMenuManager::match_catalogue() {
  if (catalogueLevels <= 0) return;
  const auto keep = static_cast<std::size_t>(catalogueLevels);
  if (levelsList.size() < keep)
    mw::log::warn(kTag, "the level selection has " + std::to_string(levelsList.size()) + " buttons for " +
                            std::to_string(catalogueLevels) + " levels");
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
  if (Instance == this) Instance = nullptr;
}

void LevelSelectionMenuManager::on_enable() {
  playerData = menus::record("LevelSelectionMenuManager");
  if (!playerData) return;
  MConstants::currentLevelNumber = menus::CareerSelection(*playerData);
}

// The first career's progress places the list in both careers. A level past the last position
// keeps the last one instead of reading outside the list.
void LevelSelectionMenuManager::Method() {
  auto* r = menus::record("Method");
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
  if (MConstants::CurrentGameMode == Mode::LEVEL && L <= r.LastUnlockedLevel) {
    r.currentSelectLevel = MConstants::currentLevelNumber = L;
    SelectEnviornMent();
  } else if (MConstants::CurrentGameMode == Mode::MOUNTAIN_LEVELS && L <= r.LastUnlockedMountainLevel) {
    r.currentSelectMountainLevel = MConstants::currentLevelNumber = L;
    SelectEnviornMent();
  } else if ((MConstants::CurrentGameMode == Mode::LEVEL && L == r.LastUnlockedLevel + 1) ||
             (MConstants::CurrentGameMode == Mode::MOUNTAIN_LEVELS && L == r.LastUnlockedMountainLevel + 1)) {
    if (menuManger) menuManger->ShowSubMenu(SubMenuNames::LEVEL_UNLOCK_POPUP);
  }
}

void LevelSelectionMenuManager::SelectEnviornMent() {
  const bool mountain = MConstants::CurrentGameMode == Mode::MOUNTAIN_LEVELS;
  menus::AddEvent(mountain ? "level_start_m" : "level_start",
                  {{"level_index", std::to_string(MConstants::currentLevelNumber)}});
  if (auto* r = menus::record("SelectEnviornMent")) r->CurrentEnvironment = 1;  // both careers
  if (MainMenuManager::instance) MainMenuManager::instance->ShowSubMenu(SubMenuNames::LOADING);
  world().load_scene_async(1);
}

void LevelSelectionMenuManager::UnlockLevelButtonClik() {
  MW_MENU_REWARD(UnlockLevel);
  menus::ShowRewardedAd();
}

void LevelSelectionMenuManager::showAd() {
  if (MainMenuManager::instance) MainMenuManager::instance->CloseSubMenu();
}

// The unlock is saved at once: a quit right after the advert loses nothing.
void LevelSelectionMenuManager::UnlockLevel() {
  menus::RemoveRewardHandler(*this, "UnlockLevel");
  auto* r = menus::record("UnlockLevel");
  if (!r) return;
  if (MConstants::CurrentGameMode == Mode::LEVEL) {
    ++r->LastUnlockedLevel;
    MConstants::currentLevelNumber = ++r->currentSelectLevel;
  } else {
    ++r->LastUnlockedMountainLevel;
    MConstants::currentLevelNumber = ++r->currentSelectMountainLevel;
  }
  menus::SaveRecord();
  for (auto* b : levelsList)
    if (b) b->RefreshState();
}

void LevelSelectionMenuManager::LoadLevel() {
  auto* r = menus::record("LoadLevel");
  if (r && r->CurrentEnvironment >= 1 && r->CurrentEnvironment <= 3 && MainMenuManager::instance)
    MainMenuManager::instance->ShowMenu(MenuNames::GARAGE_MENU);
}
