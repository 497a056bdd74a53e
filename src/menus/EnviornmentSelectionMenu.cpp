#include "menus/EnviornmentSelectionMenu.h"

#include "menus/MainMenuManager.h"
#include "menus/MenuServices.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "state/Career.h"
#include "state/records.h"

namespace menus {
PlayerEnvironment* environment(PlayerDataSerializeable& r, int id) {
  if (id >= 1 && static_cast<std::size_t>(id) <= r.envioronmentList.size())
    return &r.envioronmentList[static_cast<std::size_t>(id) - 1];
  mw::log::warn("menus", "environment " + std::to_string(id) + " is not in the record");
  return nullptr;
}
}  // namespace menus

void EnviornmentSelectionMenu::SelectEnviornMent(int id) {
  if (auto* r = menus::record(world(), "SelectEnviornMent")) r->CurrentEnvironment = id;  // saved by the run
  const std::string* scene = id == 3   ? &Career::of(world()).FreeModeEnv
                             : id == 2 ? &Career::of(world()).storyTwoEnvironment
                             : id == 1 ? &Career::of(world()).storyOneEnvironment
                                       : nullptr;
  if (scene) world().load_scene_async(*scene);
  if (menuManger) menuManger->ShowSubMenu(SubMenuNames::LOADING);
  menus::AddEvent(world(), "SelectEnviroment", {{"Enviroment", std::to_string(id)}});
}

// The balance is checked first: below the price the out-of-cash pop-up opens and nothing changes.
void EnviornmentSelectionMenu::UnlockEnviornment() {
  auto* r = menus::record(world(), "UnlockEnviornment");
  if (!r) return;
  const int id = r->CurrentEnvironment;
  PlayerEnvironment* env = menus::environment(*r, id);
  if (!env) return;
  if (r->PlayerCash < env->UnlockPrice) {
    if (menuManger) menuManger->ShowSubMenu(SubMenuNames::OUT_OF_CASH);
    return;
  }
  r->PlayerCash -= env->UnlockPrice;
  env->isLocked = false;
  menus::SaveRecord(world());
  if (menuManger) menuManger->RefreshData();
  SelectEnviornMent(id);
  menus::AddEvent(world(), "UnlockEnviroment", {{"Enviroment", std::to_string(id)}});
}
