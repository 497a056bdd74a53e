#include "scenes/game_state.h"

#include "state/PlayerDataController.h"
#include "state/PromoDataController.h"
#include "state/designer_data.h"

namespace mw {

Status create_game_state(World& world, const std::string& data_dir) {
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

  GameObject& player_store = world.create_object("PlayerDataController", &root);
  player_store.add_component<PlayerDataController>().defaultPlayerDataObject = &player_defaults;
  GameObject& promo_store = world.create_object("PromoDataController", &root);
  promo_store.add_component<PromoDataController>().defaultPlayerDataObject = &promo_defaults;

  root.set_active(true);
  return {};
}

}  // namespace mw
