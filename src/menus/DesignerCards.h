#pragma once
// What the menu cards show of the designers' entries: the name and picture of each environment
// and promoted game (data/environments.json, data/promotions.json). They sit on the stores'
// designer components beside the entries the records are seeded from, and are never saved.
#include <string>
#include <vector>

#include "state/designer_data.h"

namespace mw {
class Image;
class Text;
class World;
}  // namespace mw

namespace menus {

// The card of environment `id` (its record's ID) or of the promoted game `id` (its Id); null,
// logged, when the designer data has none.
const DesignerCard* environment_card(mw::World& world, int id);
const DesignerCard* promo_card(mw::World& world, int id);
// The promoted games' pictures at index Id - 1, the order the icon's picture list keeps; an Id
// without a picture gets `missing`.
std::vector<std::string> promo_pictures(mw::World& world, const std::string& missing);

// Writes a card into its name label and picture (either may be null); a card field left empty
// keeps what the scene set.
void show_card(const DesignerCard* card, mw::Text* name, mw::Image* picture);

}  // namespace menus
