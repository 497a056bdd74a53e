#include "menus/PromoClickController.h"

#include "menus/MenuServices.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/ui/widgets.h"
#include "state/PromoDataController.h"

namespace promo_icon {
namespace {
void show(mw::Image* image, bool on) {
  if (image) image->game_object().set_active(on);
}
}  // namespace

void Refresh(mw::World& world, const std::vector<std::string>& sprites, PromoDataSerializeableScript& promo,
             mw::Image* image) {
  if (!PromoDataController::Instance) return;
  auto& list = PromoDataController::Instance->playerData.PromoListList;
  if (list.size() == 0) {
    show(image, false);
    return;
  }
  // Independent draws, at most 4 per entry: the icon may stay hidden by chance.
  for (std::size_t pass = 0; pass < 4 * list.size(); ++pass) {
    int r = world.random().range(0, static_cast<int>(list.size()));
    if (r < 0 || static_cast<std::size_t>(r) >= list.size()) break;
    promo = list[static_cast<std::size_t>(r)];
    if (!promo.isPromoClicked) {
      show(image, true);
      std::size_t pic = static_cast<std::size_t>(promo.Id) - 1;
      if (image && promo.Id >= 1 && pic < sprites.size()) image->sprite = sprites[pic];
      return;
    }
  }
  show(image, false);
}

void Tap(mw::World& world, const std::vector<std::string>& sprites, PromoDataSerializeableScript& promo,
         mw::Image* image) {
  auto* store = PromoDataController::Instance;
  if (!store) return;
  for (auto& e : store->playerData.PromoListList)
    if (e.Id == promo.Id) e.isPromoClicked = true;
  store->Save();
  if (promo.gameLink) menus::OpenAddress(*promo.gameLink);
  Refresh(world, sprites, promo, image);
  menus::AddEvent("PromoClicked");
}
}  // namespace promo_icon

void PromoClickController::refreshPromoData() { promo_icon::Refresh(world(), promoSpriteList, promo, promoImage); }

void PromoClickController::PromoteGame() { promo_icon::Tap(world(), promoSpriteList, promo, promoImage); }
