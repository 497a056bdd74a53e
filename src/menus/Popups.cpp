/*
 * Independent components for small dialogs and screen parts, each working on its own game object.
 * Those that touch progress fetch the player record through menus::record and save it right after
 * the change. The others only show, hide, move or fill what the scene has assigned, and skip parts
 * that are null.
 */
#include "menus/Popups.h"

#include "menus/MenuServices.h"
#include "platform/core/application.h"
#include "platform/core/input.h"
#include "platform/core/time.h"
#include "platform/ui/widgets.h"
#include "state/MConstants.h"
#include "state/amounts.h"
#include "state/designer_data.h"
#include "state/records.h"

namespace {
void show(mw::GameObject* o, bool on) {
  if (o) o->set_active(on);
}

// The answer is saved at once, so the dialog is not offered again after a quit.
void rate_done(mw::World& world) {
  if (auto* r = menus::record(world, "rate dialog")) {
    r->isRateUSDone = true;
    menus::SaveRecord(world);
  }
}
}  // namespace

void RateUIMenuManager::on_enable() {
  // Each opening starts again at the first question, even if the dialog was last closed on the
  // second.
  show(UI1, true);
  show(UI2, false);
}

void RateUIMenuManager::enjoyingGame() {
  show(UI1, false);
  show(UI2, true);
}

void RateUIMenuManager::closeRateUs() { game_object().set_active(false); }

void RateUIMenuManager::RateUSURL() {
  game_object().set_active(false);
  menus::OpenAddress(game_settings(world()).RATE_US);
  // OpenAddress reports nothing back, so the dialog counts as answered even when the address could
  // not be opened.
  rate_done(world());
}

void RateUIMenuManager::NeverShoRateUS() {
  game_object().set_active(false);
  rate_done(world());
}

void CongratsPopup::on_enable() {
  // giveReward uses this cached pointer and does not look the record up again, so it has an effect
  // only after an activation that found a store.
  playerData = menus::record(world(), "CongratsPopup");
  if (requiredCoins) requiredCoins->text = std::to_string(Reward);
}

void CongratsPopup::giveReward() {
  if (!playerData) return;
  amounts::credit(playerData->PlayerCash, Reward);
  menus::SaveRecord(world());
}

void OnBack::on_enable() { show(back, false); }

void OnBack::update() {
  if (menus::BackPressed(input()))
    if (auto* app = mw::Application::current()) app->quit();
}

void LoadingFill::update() {
  // Adds the frame's game time: at 0.02 seconds per frame an empty bar is full after fifty frames.
  if (fillSprite) fillSprite->set_fill_amount(fillSprite->fill_amount() + time().delta_time);
}

void ContentReseter::on_create() { rect = game_object().get_component<mw::RectTransform>(); }

void ContentReseter::Reset() {
  if (!rect) return;
  mw::Vec3 p = rect->game_object().position();
  // Only the height is reset; x and z keep their present values.
  rect->game_object().set_position({p.x, static_cast<float>(resetPos), p.z});
}

std::string OutOfCashMenu::ShortfallText(std::int64_t amount) {
  // Zero or a negative amount gives an empty text, which also wipes the sum left from an earlier
  // purchase.
  return amount > 0 ? "You need " + std::to_string(amount) + " more" : std::string();
}

void OutOfCashMenu::ShowShortfall(std::int64_t amount) {
  if (shortfall) shortfall->text = ShortfallText(amount);
}
