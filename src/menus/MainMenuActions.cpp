// The main menu's and garage's buttons: each changes the screen first and posts its analytics
// event last. Play, the free-cash advert, the share message and the promotion icon.
#include "menus/MainMenuManager.h"
#include "menus/MenuServices.h"
#include "menus/PromoClickController.h"
#include "platform/core/application.h"
#include "platform/core/log.h"
#include "platform/core/share.h"
#include "platform/core/world.h"
#include "platform/ui/widgets.h"
#include "state/PlayerDataController.h"
#include "state/designer_data.h"
#include "state/amounts.h"

namespace {
constexpr std::string_view kTag = "menus";
using Mode = MConstants::GAME_MODES;
}  // namespace

void MainMenuManager::OnClick_Career() {
  MConstants::CurrentGameMode = Mode::LEVEL;
  ShowMenu(MenuNames::ENVIORNMENT_SELECTION);
  menus::AddEvent("MainMenuPlay");
}

void MainMenuManager::OnClick_Free() {
  MConstants::CurrentGameMode = Mode::FREE;
  ShowSubMenu(SubMenuNames::LOADING);
  world().load_scene_async(1);  // the driving scene; the vehicle's lock is not tested
  menus::AddEvent("MainMenuPlay");
}

void MainMenuManager::OnClick_Garage() {
  ShowMenu(MenuNames::GARAGE_MENU);
  menus::AddEvent("MainMenuGarage");
}

void MainMenuManager::OnClick_Customize() {
  ShowMenu(MenuNames::CUSTOMIZE_MENU);
  menus::AddEvent("MainMenuCustomize");
}

void MainMenuManager::OnClick_CustomizeFromGarage() {
  ShowMenu(MenuNames::CUSTOMIZE_MENU);
  menus::AddEvent("GarageCustomize");
}

void MainMenuManager::OnClick_Settings() { ShowSubMenu(SubMenuNames::SETTING_MENU); }

void MainMenuManager::OnClick_RateUs() {
  menus::OpenAddress(MConstants::RATE_US);
  menus::AddEvent("Rate Us");
}

void MainMenuManager::OnClick_YoutubeSubscribe() {
  menus::OpenAddress(game_settings().videoChannel);
  menus::AddEvent("Youtube");
}

void MainMenuManager::OnClick_MoreGames() {
  menus::OpenAddress(game_settings().developerPage);
  menus::AddEvent("More Games");
}

void MainMenuManager::OnClick_FB() {
  menus::OpenAddress(game_settings().socialPage);
  menus::AddEvent("FB");
}

void MainMenuManager::OnClick_PrivacyPolicyGame() {
  ShowSubMenu(SubMenuNames::PRIVACY_POLICY);
  menus::AddEvent("Privacy Policy");
}

void MainMenuManager::PrivacyPolicy() { menus::OpenAddress(game_settings().privacyPolicy); }

void MainMenuManager::OnClick_ShowLeaderBoard() { menus::AddEvent("Leaderboard"); }

void MainMenuManager::OnClick_AdForGold() {
  ShowSubMenu(SubMenuNames::FREE_GOLD_POPUP);
  menus::AddEvent("FreeGold", {{"position", "MainMenu"}});
}

// ---------------------------------------------------------------- play

// CurrentSelectedVehicle is the 0-based index into CarsList; outside it nothing is played.
const PlayerCar* MainMenuManager::selected_car() const {
  auto* r = menus::record("play");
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
  std::string scene = MConstants::FreeModeEnv;
  int environment = 3;
  if (MConstants::CurrentGameMode == Mode::LEVEL) {
    scene = MConstants::storyOneEnvironment;
    environment = 1;
  } else if (MConstants::CurrentGameMode == Mode::MOUNTAIN_LEVELS) {
    scene = MConstants::storyTwoEnvironment;
    environment = 2;
  }
  // A career's run starts from that career's own selection, whatever list was looked at last.
  if (environment != 3) MConstants::currentLevelNumber = menus::CareerSelection(PlayerDataController::Instance->playerData);
  PlayerDataController::Instance->playerData.CurrentEnvironment = environment;
  menus::SaveRecord();
  load_driving_scene(scene);
}

void MainMenuManager::load_driving_scene(const std::string& name) {
  if (instance) instance->ShowSubMenu(SubMenuNames::LOADING);
  world().load_scene_async(name);
}

void MainMenuManager::OpenCarUnlockPopup() {
  const PlayerCar* car = selected_car();
  if (!car) return;
  if (PlayerDataController::Instance->playerData.PlayerCash < car->UnlockPrice)
    ShowSubMenu(SubMenuNames::OUT_OF_CASH);
  else
    ShowSubMenu(SubMenuNames::CAR_UNLOCK_POPUP);  // equal cash is enough
}

// ---------------------------------------------------------------- free cash

void MainMenuManager::ShowRewardedAdd() {
  MW_MENU_REWARD(GiveReward);
  menus::ShowRewardedAd();
  menus::AddEvent("ShowRewardedAdd", {{"Positon", "Garage"}});
}

// The reward is saved at once: a quit right after the advert loses nothing.
void MainMenuManager::GiveReward() {
  menus::RemoveRewardHandler(*this, "GiveReward");
  auto* r = menus::record("GiveReward");
  if (!r) return;
  amounts::credit(r->PlayerCash, 100);
  if (playerCashText) playerCashText->text = std::to_string(r->PlayerCash);
  menus::SaveRecord();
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
