/*
 * Keeps the promoted-games record in its own file, on the same course as the player store:
 * creation claims the world's slot and loads, and any outcome but Loaded seeds the list from the
 * PromoData component and saves it.
 */
#include "state/PromoDataController.h"

#include "platform/core/log.h"
#include "platform/core/world.h"
#include "state/save_file.h"
#include "state/world_instance.h"

namespace {
constexpr std::string_view kTag = "state";
}

void PromoDataController::on_create() {
  game::claim(world(), *this);
  Load();
  game_object().dont_destroy_on_load();
}

void PromoDataController::on_destroy() {
  game::release(world(), *this);
}

std::string PromoDataController::path() const { return save_file::path_of(dataDirectory, fileName); }

void PromoDataController::Load() {
  if (file_.load(path(), playerData) != save_file::LoadOutcome::Loaded) {
    LoadSaveDeafultData();
    return;
  }
  // Unlike the player store's environments, an empty list is kept as it is; only a null one is
  // replaced.
  if (playerData.PromoListList.is_null()) playerData.PromoListList = {};  // shown as "no games"
}

void PromoDataController::LoadSaveDeafultData() {
  playerData = PromoDataSrialized();
  const PromoData* d = defaultPlayerDataObject ? defaultPlayerDataObject->get_component<PromoData>() : nullptr;
  // Returning here leaves a default record in memory and writes nothing to the file.
  if (!d) {
    mw::log::error(kTag, "no PromoData designer component on defaultPlayerDataObject; seeding stopped");
    return;
  }
  for (const auto& e : d->PromoListList) playerData.PromoListList.push_back({e.Id, e.gameLink, e.isPromoClicked});
  Save();
}

void PromoDataController::Save() { file_.tell(world(), file_.save(path(), playerData)); }
