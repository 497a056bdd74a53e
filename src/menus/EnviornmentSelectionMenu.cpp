#include "menus/EnviornmentSelectionMenu.h"

#include "menus/MainMenuManager.h"
#include "menus/MenuServices.h"
#include "menus/ScreenSwitch.h"
#include "monetisation/Monetisation.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "state/Career.h"
#include "state/records.h"

namespace menus {
PlayerEnvironment* environment(PlayerDataSerializeable& r, int id) {
  // Looks up by position, not by a stored identifier: id 3 is the entry at index 2. Testing for at
  // least 1 first keeps zero and negatives out of the unsigned cast.
  if (id >= 1 && static_cast<std::size_t>(id) <= r.envioronmentList.size())
    return &r.envioronmentList[static_cast<std::size_t>(id) - 1];
  mw::log::warn("menus", "environment " + std::to_string(id) + " is not in the record");
  return nullptr;
}
}  // namespace menus

// Environment 1 is the first career and 2 the second: choosing one switches to that career and
// to its own selected level, so a level number looked at in the other career never carries over.
void EnviornmentSelectionMenu::SelectEnviornMent(int id) {
  auto* r = menus::record(world(), "SelectEnviornMent");
  if (r) r->CurrentEnvironment = id;  // saved by the run
  const bool career = id == 1 || id == 2;
  if (career) {
    Career::of(world()).CurrentGameMode = id == 1 ? MConstants::GAME_MODES::LEVEL : MConstants::GAME_MODES::MOUNTAIN_LEVELS;
    if (r) Career::of(world()).currentLevelNumber = menus::CareerSelection(world(), *r);
  }
  if (career && levelList) {
    levelList->Apply();
  } else {
    const std::string* scene = id == 3   ? &Career::of(world()).FreeModeEnv
                               : id == 2 ? &Career::of(world()).storyTwoEnvironment
                               : id == 1 ? &Career::of(world()).storyOneEnvironment
                                         : nullptr;
    if (scene) world().load_scene_async(*scene);
    if (menuManger) menuManger->ShowSubMenu(SubMenuNames::LOADING);
  }
  monetisation::AddEvent(world(), "SelectEnviroment", {{"Enviroment", std::to_string(id)}});
}

// The balance is checked first: below the price the out-of-cash pop-up opens and nothing changes;
// a negative price sells nothing.
void EnviornmentSelectionMenu::UnlockEnviornment() {
  auto* r = menus::record(world(), "UnlockEnviornment");
  if (!r) return;
  const int id = r->CurrentEnvironment;
  PlayerEnvironment* env = menus::environment(*r, id);
  if (!env) return;
  if (env->UnlockPrice < 0) {  // a damaged or edited save: a negative price would pay the buyer
    mw::log::warn("menus", "environment " + std::to_string(id) + " has a negative price; not unlocked");
    return;
  }
  if (r->PlayerCash < env->UnlockPrice) {
    if (menuManger) menuManger->ShowSubMenu(SubMenuNames::OUT_OF_CASH);
    return;
  }
  r->PlayerCash -= env->UnlockPrice;
  env->isLocked = false;
  menus::SaveRecord(world());
  if (menuManger) menuManger->RefreshData();
  SelectEnviornMent(id);
  monetisation::AddEvent(world(), "UnlockEnviroment", {{"Enviroment", std::to_string(id)}});
}
