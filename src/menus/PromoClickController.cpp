#include "menus/PromoClickController.h"

#include "menus/DesignerCards.h"
#include "menus/MenuServices.h"
#include "monetisation/Monetisation.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/ui/widgets.h"
#include "state/PromoDataController.h"

namespace promo_icon {
namespace {
void show(mw::Image* image, bool on) {
  if (image) image->game_object().set_active(on);
}

// The drawn entry on the icon: its picture from the list, its name from the designer's card
// (none without one, so a game never shows another's name).
void present(mw::World& world, const Fields& icon) {
  const auto& promo = icon.promo;
  show(icon.image, true);
  // Games without a picture of their own keep the one the scene gave the icon.
  if (icon.sprites.empty()) icon.sprites = menus::promo_pictures(world, icon.image ? icon.image->sprite : std::string());
  const std::size_t pic = static_cast<std::size_t>(promo.Id) - 1;
  if (icon.image && promo.Id >= 1 && pic < icon.sprites.size()) icon.image->sprite = icon.sprites[pic];
  if (icon.title) {
    const DesignerCard* card = menus::promo_card(world, promo.Id);
    icon.title->text = card ? card->name : std::string();
  }
}
}  // namespace

void Refresh(mw::World& world, const Fields& icon) {
  if (!PromoDataController::of(world)) return;
  mw::Image* image = icon.image;
  auto& promo = icon.promo;
  auto& list = PromoDataController::of(world)->playerData.PromoListList;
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
      present(world, icon);
      return;
    }
  }
  show(image, false);
}

void Tap(mw::World& world, const Fields& icon) {
  const auto& promo = icon.promo;
  auto* store = PromoDataController::of(world);
  if (!store) return;
  for (auto& e : store->playerData.PromoListList)
    if (e.Id == promo.Id) e.isPromoClicked = true;
  store->Save();
  if (promo.gameLink) menus::OpenAddress(*promo.gameLink);
  Refresh(world, icon);
  monetisation::AddEvent(world, "PromoClicked");
}
}  // namespace promo_icon

void PromoClickController::refreshPromoData() { promo_icon::Refresh(world(), fields()); }

void PromoClickController::PromoteGame() { promo_icon::Tap(world(), fields()); }
