#pragma once
// The promotion icon: shows one of the maker's other games the player has not tapped yet and
// handles the tap. The main menu runs the same logic on its own fields.
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "state/records.h"

namespace mw {
class Image;
class World;
}  // namespace mw

namespace promo_icon {
// Draws entries at random (at most 4 per entry) until an unclicked one comes up, shows the icon
// with its picture and keeps it in `promo`; hides the icon when none came up.
void Refresh(mw::World& world, const std::vector<std::string>& sprites, PromoDataSerializeableScript& promo,
             mw::Image* image);
// Marks every entry with promo's Id clicked, saves the promotion file, opens the link, draws
// the next entry and posts "PromoClicked".
void Tap(mw::World& world, const std::vector<std::string>& sprites, PromoDataSerializeableScript& promo,
         mw::Image* image);
}  // namespace promo_icon

class PromoClickController : public mw::Component {
 public:
  std::vector<std::string> promoSpriteList;  // picture of each game, at index Id - 1
  PromoDataSerializeableScript promo;         // the entry shown now (or the last one drawn)
  mw::Image* promoImage = nullptr;

  void on_enable() override { refreshPromoData(); }

  void refreshPromoData();
  void PromoteGame();
};
