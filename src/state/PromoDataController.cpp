#include "state/PromoDataController.h"

#include "platform/core/files.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "state/nrbf/codec.h"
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

std::string PromoDataController::path() const {
  return (dataDirectory.empty() ? save_file::data_directory() : dataDirectory) + fileName;
}

void PromoDataController::Load() {
  auto outcome = save_file::load(path(), [this](const std::vector<std::uint8_t>& bytes) {
    auto rec = nrbf::decode_promo(bytes);
    if (!rec.ok()) return rec.error().message();
    playerData = std::move(rec.value());
    if (playerData.PromoListList.is_null()) playerData.PromoListList = {};  // shown as "no games"
    return std::string();
  }, "promotion file");
  if (outcome != save_file::LoadOutcome::Loaded) LoadSaveDeafultData();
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

void PromoDataController::Save() {
  std::vector<std::uint8_t> bytes;
  nrbf::encode(playerData, bytes);
  auto st = mw::files::write_atomic(path(), bytes);
  last_save_error_ = st ? std::string() : st.error();
  if (!st) mw::log::error(kTag, "promotion save failed: " + st.error());
}
