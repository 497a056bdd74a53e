// The main menu's and garage's buttons: each changes the screen first and posts its analytics
// event last. Play, the free-cash advert, the share message and the promotion icon.
#include "menus/MainMenuManager.h"

#include "menus/MenuServices.h"
#include "menus/PromoClickController.h"
#include "monetisation/Monetisation.h"
#include "platform/core/application.h"
#include "platform/core/log.h"
#include "platform/core/share.h"
#include "platform/core/world.h"
#include "platform/ui/widgets.h"
#include "state/Career.h"
#include "state/PlayerDataController.h"
#include "state/amounts.h"
#include "state/designer_data.h"

namespace {
constexpr std::string_view kTag = "menus";
using Mode = MConstants::GAME_MODES;
}  // namespace

void MainMenuManager::OnClick_Career() {
  Career::of(world()).CurrentGameMode = Mode::LEVEL;
  ShowMenu(MenuNames::ENVIORNMENT_SELECTION);
  monetisation::AddEvent(world(), "MainMenuPlay");
}

void MainMenuManager::OnClick_Free() {
  Career::of(world()).CurrentGameMode = Mode::FREE;
  ShowSubMenu(SubMenuNames::LOADING);
  world().load_scene_async(1);  // the driving scene; the vehicle's lock is not tested
  monetisation::AddEvent(world(), "MainMenuPlay");
}

void MainMenuManager::OnClick_Garage() {
  ShowMenu(MenuNames::GARAGE_MENU);
  monetisation::AddEvent(world(), "MainMenuGarage");
}

void MainMenuManager::OnClick_Customize() {
  ShowMenu(MenuNames::CUSTOMIZE_MENU);
  monetisation::AddEvent(world(), "MainMenuCustomize");
}

void MainMenuManager::OnClick_CustomizeFromGarage() {
  ShowMenu(MenuNames::CUSTOMIZE_MENU);
  monetisation::AddEvent(world(), "GarageCustomize");
}

void MainMenuManager::OnClick_Settings() { ShowSubMenu(SubMenuNames::SETTING_MENU); }

void MainMenuManager::OnClick_RateUs() {
  menus::OpenAddress(game_settings(world()).RATE_US);
  monetisation::AddEvent(world(), "Rate Us");
}

void MainMenuManager::OnClick_YoutubeSubscribe() {
  menus::OpenAddress(game_settings(world()).videoChannel);
  monetisation::AddEvent(world(), "Youtube");
}

void MainMenuManager::OnClick_MoreGames() {
  menus::OpenAddress(game_settings(world()).developerPage);
  monetisation::AddEvent(world(), "More Games");
}

void MainMenuManager::OnClick_FB() {
  menus::OpenAddress(game_settings(world()).socialPage);
  monetisation::AddEvent(world(), "FB");
}

void MainMenuManager::OnClick_PrivacyPolicyGame() {
  ShowSubMenu(SubMenuNames::PRIVACY_POLICY);
  monetisation::AddEvent(world(), "Privacy Policy");
}

void MainMenuManager::PrivacyPolicy() { menus::OpenAddress(game_settings(world()).privacyPolicy); }

void MainMenuManager::OnClick_ShowLeaderBoard() { monetisation::AddEvent(world(), "Leaderboard"); }

void MainMenuManager::OnClick_AdForGold() {
  ShowSubMenu(SubMenuNames::FREE_GOLD_POPUP);
  monetisation::AddEvent(world(), "FreeGold", {{"position", "MainMenu"}});
}

// ---------------------------------------------------------------- play

// CurrentSelectedVehicle is the 0-based index into CarsList; outside it nothing is played.
const PlayerCar* MainMenuManager::selected_car() const {
  auto* r = menus::record(world(), "play");
  if (!r) return nullptr;
  auto i = r->CurrentSelectedVehicle;
  if (i < 0 || static_cast<std::size_t>(i) >= r->CarsList.size()) {
    mw::log::warn(kTag, "selected vehicle " + std::to_string(i) + " is outside the vehicle list");
    return nullptr;
  }
  return &r->CarsList[static_cast<std::size_t>(i)];
}

void MainMenuManager::Onclick_OpenGameMode() {
  const PlayerCar* car = selected_car();
  if (!car) return;
  if (car->isLocked) {
    OpenCarUnlockPopup();
    return;
  }
  std::string scene = Career::of(world()).FreeModeEnv;
  int environment = 3;
  if (Career::of(world()).CurrentGameMode == Mode::LEVEL) {
    scene = Career::of(world()).storyOneEnvironment;
    environment = 1;
  } else if (Career::of(world()).CurrentGameMode == Mode::MOUNTAIN_LEVELS) {
    scene = Career::of(world()).storyTwoEnvironment;
    environment = 2;
  }
  // A career's run starts from that career's own selection, whatever list was looked at last.
  if (environment != 3) Career::of(world()).currentLevelNumber = menus::CareerSelection(world(), PlayerDataController::of(world())->playerData);
  PlayerDataController::of(world())->playerData.CurrentEnvironment = environment;
  menus::SaveRecord(world());
  load_driving_scene(scene);
}

void MainMenuManager::load_driving_scene(const std::string& name) {
  if (auto* m = of(world())) m->ShowSubMenu(SubMenuNames::LOADING);
  world().load_scene_async(name);
}

void MainMenuManager::OpenCarUnlockPopup() {
  const PlayerCar* car = selected_car();
  if (!car) return;
  if (PlayerDataController::of(world())->playerData.PlayerCash < car->UnlockPrice)
    ShowSubMenu(SubMenuNames::OUT_OF_CASH);
  else
    ShowSubMenu(SubMenuNames::CAR_UNLOCK_POPUP);  // equal cash is enough
}

// ---------------------------------------------------------------- free cash

void MainMenuManager::ShowRewardedAdd() {
  MW_AD_REWARD(GiveReward);
  monetisation::ShowRewardedAd(world());
  monetisation::AddEvent(world(), "ShowRewardedAdd", {{"Positon", "Garage"}});
}

// The reward is saved at once: a quit right after the advert loses nothing.
void MainMenuManager::GiveReward() {
  monetisation::RemoveRewardHandler(*this, "GiveReward");
  auto* r = menus::record(world(), "GiveReward");
  if (!r) return;
  amounts::credit(r->PlayerCash, 100);
  if (playerCashText) playerCashText->text = std::to_string(r->PlayerCash);
  menus::SaveRecord(world());
}

// ---------------------------------------------------------------- share and promotion

// The phone's share intent: "send", plain text, the subject and the message, started directly
// without a chooser. The desktop copies the message and says so.
void MainMenuManager::OnClick_Share() {
  mw::ShareIntent intent;
  intent.action = mw::ShareIntent::kActionSend;
  intent.type = "text/plain";
  intent.subject = subject;
  intent.text = body;
  if (auto st = mw::share(world(), std::move(intent)); !st) mw::log::warn(kTag, "share: " + st.error());
}

void MainMenuManager::RefreshPromoData() {
  promo_icon::Refresh(world(), {promoSpriteList, promo, promoImage, promoTitle});
}

// Before any promotion was drawn there is nothing to mark or open: the tap draws one.
void MainMenuManager::PromoteGame() {
  if (promo.Id == 0 && !promo.gameLink) {
    RefreshPromoData();
    return;
  }
  promo_icon::Tap(world(), {promoSpriteList, promo, promoImage, promoTitle});
}
