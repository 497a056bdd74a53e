#pragma once
// The promotion icon: shows one of the maker's other games the player has not tapped yet and
// handles the tap. The main menu runs the same logic on its own fields.
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "state/records.h"

namespace mw {
class Image;
class Text;
class World;
}  // namespace mw

namespace promo_icon {
// The fields an icon runs on: the icon component's own, or the main menu's.
struct Fields {
  // Picture of each game at index Id - 1; left empty by the scene, it is filled from the
  // designer data's pictures when first needed.
  std::vector<std::string>& sprites;
  PromoDataSerializeableScript& promo;
  mw::Image* image;
  mw::Text* title;  // the game's name (may be null)
};
// Draws entries at random (at most 4 per entry) until an unclicked one comes up, shows the icon
// with its picture and name and keeps it in `promo`; hides the icon when none came up.
void Refresh(mw::World& world, const Fields& icon);
// Marks every entry with promo's Id clicked, saves the promotion file, opens the link, draws
// the next entry and posts "PromoClicked".
void Tap(mw::World& world, const Fields& icon);
}  // namespace promo_icon

class PromoClickController : public mw::Component {
 public:
  std::vector<std::string> promoSpriteList;  // picture of each game, at index Id - 1
  PromoDataSerializeableScript promo;         // the entry shown now (or the last one drawn)
  mw::Image* promoImage = nullptr;
  mw::Text* promoTitle = nullptr;             // the name of the game shown

  void on_enable() override { refreshPromoData(); }

  void refreshPromoData();
  void PromoteGame();

 private:
  promo_icon::Fields fields() { return {promoSpriteList, promo, promoImage, promoTitle}; }
};
