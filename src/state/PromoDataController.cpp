#include "state/PromoDataController.h"

#include "monetisation/AnalyticsScript.h"
#include "platform/core/application.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/ui/widgets.h"
#include "state/save_file.h"

namespace {
constexpr std::string_view kTag = "state";
}

void PromoDataController::on_create() {
  Instance = this;
  Load();
  game_object().dont_destroy_on_load();
}

void PromoDataController::on_destroy() {
  if (Instance == this) Instance = nullptr;
}

std::string PromoDataController::path() const { return save_file::path_of(dataDirectory, fileName); }

void PromoDataController::Load() {
  if (file_.load(path(), playerData) != save_file::LoadOutcome::Loaded) {
    LoadSaveDeafultData();
    return;
  }
  if (playerData.PromoListList.is_null()) playerData.PromoListList = {};  // shown as "no games"
}

void PromoDataController::LoadSaveDeafultData() {
  playerData = PromoDataSrialized();
  const PromoData* d = defaultPlayerDataObject ? defaultPlayerDataObject->get_component<PromoData>() : nullptr;
  if (!d) {
    mw::log::error(kTag, "no PromoData designer component on defaultPlayerDataObject; seeding stopped");
    return;
  }
  for (const auto& e : d->PromoListList) playerData.PromoListList.push_back({e.Id, e.gameLink, e.isPromoClicked});
  Save();
}

void PromoDataController::Save() { file_.save(path(), playerData); }

// ---------------------------------------------------------------- icon

void PromoClickController::show(bool on) {
  if (promoImage) promoImage->game_object().set_active(on);
}

void PromoClickController::refreshPromoData() {
  if (!PromoDataController::Instance) return;
  auto& list = PromoDataController::Instance->playerData.PromoListList;
  if (list.size() == 0) {
    show(false);
    return;
  }
  // Independent draws, at most 4 per entry: the icon may stay hidden by chance.
  for (std::size_t pass = 0; pass < 4 * list.size(); ++pass) {
    int r = world().random().range(0, static_cast<int>(list.size()));
    if (r < 0 || static_cast<std::size_t>(r) >= list.size()) break;
    promo = list[static_cast<std::size_t>(r)];
    if (!promo.isPromoClicked) {
      show(true);
      std::size_t pic = static_cast<std::size_t>(promo.Id) - 1;
      if (promoImage && promo.Id >= 1 && pic < promoSpriteList.size()) promoImage->sprite = promoSpriteList[pic];
      return;
    }
  }
  show(false);
}

void PromoClickController::PromoteGame() {
  auto* store = PromoDataController::Instance;
  if (!store) return;
  for (auto& e : store->playerData.PromoListList)
    if (e.Id == promo.Id) e.isPromoClicked = true;
  store->Save();
  if (promo.gameLink) {
    if (auto* app = mw::Application::current()) {
      auto st = app->open_url(*promo.gameLink);
      if (!st) mw::log::warn(kTag, "promotion link not opened: " + st.error());
    }
  }
  refreshPromoData();
  if (AnalyticsScript::instance) AnalyticsScript::instance->AddEvent("PromoClicked", {});
}
