#include "scenes/game_state.h"

#include "monetisation/AdsManager.h"
#include "monetisation/AdsTestKeys.h"
#include "monetisation/AnalyticsScript.h"
#include "platform/ads/test_network.h"
#include "platform/analytics/analytics.h"
#include "platform/core/application.h"
#include "platform/ui/widgets.h"
#include "state/MConstants.h"
#include "state/PlayerDataController.h"
#include "state/PromoDataController.h"
#include "state/designer_data.h"
#include "state/save_file.h"

namespace mw {

namespace {

// Stays on screen for the first seconds of the run, above every other layer.
class StorageNotice : public Component {
 public:
  double seconds_left = 20;
  void update() override {
    seconds_left -= time().unscaled_delta_time;
    if (seconds_left <= 0) game_object().set_active(false);
  }
};

// Why this run keeps no progress: the data directory cannot be used, or a save could not be read
// and must not be replaced. Empty when all is well.
std::string storage_problem(World& world) {
  if (auto* app = Application::current(); app && !app->storage_problem().empty()) return app->storage_problem();
  if (auto* p = PlayerDataController::of(world); p && !p->saves_held().empty()) return p->saves_held();
  if (auto* p = PromoDataController::of(world); p && !p->saves_held().empty()) return p->saves_held();
  return {};
}

void show_storage_notice(World& world, GameObject& root, const std::string& why) {
  auto& layer = world.create_object("StorageNotice", &root);
  layer.add_component<Canvas>().sort_order = 1000;
  layer.add_component<StorageNotice>();
  auto& panel = world.create_object("Panel", &layer);
  auto& rt = panel.add_component<RectTransform>();
  // Under the top labels, clear of the driving controls at the bottom.
  rt.anchor = {0.5f, 0.0f};
  rt.offset = {0, 190};
  rt.size = {1240, 110};  // between the speed panel and the minimap
  panel.add_component<Image>().color = {0.45f, 0.08f, 0.06f, 0.85f};
  auto& line = world.create_object("Text", &panel);
  line.add_component<RectTransform>().stretch = true;
  auto& text = line.add_component<Text>();
  text.text = "Progress will not be kept: " + why;
  text.font_size = 26;
}

// The local stand-ins for the ad network and the analytics service, unless the world has its
// own already (tests bring recorders and networks with their own settings).
void add_services(World& world, const GameSettings& settings) {
  if (!world.service<ads::AdNetwork>()) {
    auto net = std::make_shared<ads::TestAdNetwork>(settings.testNetwork, world.executor());
    world.add_service<ads::AdNetwork>(net);
    world.add_service<ads::TestAdNetwork>(net);
    ads::TestAdNetworkInput::install(world, net);
  }
  if (!world.service<analytics::AnalyticsService>())
    world.add_service<analytics::AnalyticsService>(
        std::make_shared<analytics::JsonlFileService>(save_file::path_of("", "/analytics.jsonl")));
}

void create_monetisation(World& world, GameObject& root, const GameSettings& s) {
  auto& m = world.create_object("AdsManager", &root).add_component<AdsManager>();
  m.adMode = s.adMode;
  m.androidBannerId = s.androidBannerId;
  m.androidInterstitialId = s.androidInterstitialId;
  m.androidRewardInterstitialId = s.androidRewardInterstitialId;
  m.androidRewardVideoId = s.androidRewardVideoId;
  m.iosBannerId = s.iosBannerId;
  m.iosInterstitialId = s.iosInterstitialId;
  m.iosRewardInterstitialId = s.iosRewardInterstitialId;
  m.iosRewardVideoId = s.iosRewardVideoId;
  m.appOpenAdUnitId = s.appOpenAdUnitId;
  m.testDeviceId = s.testDeviceId;
  m.adRequestKeyword = s.requestKeyword;
  if (s.adMode == AdsManager::AdMode::TestMode) m.game_object().add_component<AdsTestKeys>();
  world.create_object("AnalyticsScript", &root).add_component<AnalyticsScript>();
}

}  // namespace

Status create_game_state(World& world, const std::string& data_dir) {
  auto settings = load_game_settings(data_dir + "/settings.json");
  if (!settings) return Error{settings.error()};
  game_settings(world) = *settings;
  add_services(world, *settings);

  // Built hidden, so the stores' creation (which loads or seeds) runs only once their designer
  // objects are wired.
  GameObject& root = world.create_object("GameState");
  root.set_active(false);
  root.dont_destroy_on_load();

  GameObject& player_defaults = world.create_object("DefaultPlayerData", &root);
  if (auto st = fill_player_data(player_defaults.add_component<PlayerData>(), data_dir); !st) {
    root.destroy();
    return st;
  }
  GameObject& promo_defaults = world.create_object("DefaultPromoData", &root);
  if (auto st = fill_promo_data(promo_defaults.add_component<PromoData>(), data_dir); !st) {
    root.destroy();
    return st;
  }

  // The stores are roots of their own: each keeps its own object across scene loads, which only
  // a root can do. Shown first, so they load or seed before anything under GameState starts.
  GameObject& player_store = world.create_object("PlayerDataController");
  player_store.set_active(false);
  player_store.add_component<PlayerDataController>().defaultPlayerDataObject = &player_defaults;
  GameObject& promo_store = world.create_object("PromoDataController");
  promo_store.set_active(false);
  promo_store.add_component<PromoDataController>().defaultPlayerDataObject = &promo_defaults;
  create_monetisation(world, root, *settings);

  player_store.set_active(true);
  promo_store.set_active(true);
  root.set_active(true);
  if (std::string why = storage_problem(world); !why.empty()) show_storage_notice(world, root, why);
  return {};
}

}  // namespace mw
