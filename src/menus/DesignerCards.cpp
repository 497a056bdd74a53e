/*
 * Finds the designers' card for an environment or promoted game in two parallel lists: entry i
 * holds the identifier, card i its name and picture. Both lookups reach the designer component
 * through the store's default object and search by identifier, so list order is free. The returned
 * pointer leads into that component's own vector and is valid only while that stays unchanged.
 */
#include "menus/DesignerCards.h"

#include <algorithm>

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/ui/widgets.h"
#include "state/PlayerDataController.h"
#include "state/PromoDataController.h"

namespace menus {
namespace {

template <typename Designer, typename Store>
const Designer* designer_of(const Store* store) {
  // A missing store or default object gives null without a log line; only an unmatched identifier
  // is logged.
  if (!store || !store->defaultPlayerDataObject) return nullptr;
  return store->defaultPlayerDataObject->template get_component<Designer>();
}

// The card beside the entry whose identifier is `id`, or null.
template <typename Entries, typename Key>
const DesignerCard* card_of(const Entries& entries, Key key, const std::vector<DesignerCard>& cards, int id,
                            const char* what) {
  // Stops at the shorter list, so an entry without a card counts as not found.
  for (std::size_t i = 0; i < entries.size() && i < cards.size(); ++i)
    if (entries[i].*key == id) return &cards[i];
  mw::log::warn("menus", std::string("no designer card for ") + what + " " + std::to_string(id));
  return nullptr;
}

}  // namespace

const DesignerCard* environment_card(mw::World& world, int id) {
  const auto* d = designer_of<PlayerData>(PlayerDataController::of(world));
  if (!d) return nullptr;
  return card_of(d->EnvironmentList, &PlayerEnvironmentDefaultData::ID, d->EnvironmentCards, id, "environment");
}

const DesignerCard* promo_card(mw::World& world, int id) {
  const auto* d = designer_of<PromoData>(PromoDataController::of(world));
  if (!d) return nullptr;
  return card_of(d->PromoListList, &PromoDataScript::Id, d->PromoCards, id, "promoted game");
}

std::vector<std::string> promo_pictures(mw::World& world, const std::string& missing) {
  std::vector<std::string> out;
  const auto* d = designer_of<PromoData>(PromoDataController::of(world));
  if (!d) return out;
  std::vector<bool> set;
  for (std::size_t i = 0; i < d->PromoListList.size() && i < d->PromoCards.size(); ++i) {
    const int id = d->PromoListList[i].Id;
    if (id < 1 || id > 1000) continue;  // an identifier no list of pictures should stretch to
    const auto at = static_cast<std::size_t>(id - 1);
    // An Id of 3 arriving first makes three slots, and the first two hold `missing` until their
    // own entries come.
    if (out.size() <= at) {
      out.resize(at + 1, missing);
      set.resize(at + 1, false);
    }
    // An empty picture leaves the slot unset, so a later duplicate can still fill it.
    if (set[at] || d->PromoCards[i].picture.empty()) continue;  // the first picture of an Id wins
    out[at] = d->PromoCards[i].picture;
    set[at] = true;
  }
  return out;
}

void show_card(const DesignerCard* card, mw::Text* name, mw::Image* picture) {
  if (!card) return;
  if (name && !card->name.empty()) name->text = card->name;
  if (picture && !card->picture.empty()) picture->sprite = card->picture;
}

}  // namespace menus
