/*
 * Fills a component registry with the names that menu scenes use and the C++ type, data member or
 * method behind each name. The public function at the end passes one registry through four
 * helpers, which only add to it; nothing is kept here between calls. The strings are independent
 * of the C++ identifiers: a member can be renamed without touching the scenes as long as its
 * string stays, while a changed string cuts off the scenes that still use the old one.
 */
#include "menus/menus_components.h"

#include "menus/CustomizeStoreOpener.h"
#include "menus/EnviornmentSelectionMenu.h"
#include "menus/EnvironmentLockController.h"
#include "menus/EnvironmentPopupManager.h"
#include "menus/LevelSelectionMenuManager.h"
#include "menus/LevelUIController.h"
#include "menus/LevelUpMenuManager.h"
#include "menus/MainMenuManager.h"
#include "menus/ModeSelectionMenu.h"
#include "menus/Popups.h"
#include "menus/PromoClickController.h"
#include "menus/ScreenSwitch.h"
#include "menus/SettingMenuManger.h"
#include "platform/scene/registry.h"

namespace {
using M = MainMenuManager;

void register_menu_names(mw::ComponentRegistry& r) {
  // The strings are the spellings a scene has to use, so MODE_SELCT_MENU and ENVIORNMENT_SELECTION
  // must stay exactly as written. An enumerator added to MenuNames has no name in the registry
  // until it gets a pair here.
  r.add_enum<MenuNames>({{"MAIN_MENU", MenuNames::MAIN_MENU},
                         {"MODE_SELCT_MENU", MenuNames::MODE_SELCT_MENU},
                         {"ENVIORNMENT_SELECTION", MenuNames::ENVIORNMENT_SELECTION},
                         {"GARAGE_MENU", MenuNames::GARAGE_MENU},
                         {"CUSTOMIZE_MENU", MenuNames::CUSTOMIZE_MENU}});
  // Registered as a type of its own, so these names give SubMenuNames values and not MenuNames
  // ones. Each pair uses the enumerator and not its number, so reordering the enum leaves the
  // names correct.
  r.add_enum<SubMenuNames>({{"SETTING_MENU", SubMenuNames::SETTING_MENU},
                            {"CAR_UNLOCK_POPUP", SubMenuNames::CAR_UNLOCK_POPUP},
                            {"CAR_UPGRADE_POPUP", SubMenuNames::CAR_UPGRADE_POPUP},
                            {"OUT_OF_CASH", SubMenuNames::OUT_OF_CASH},
                            {"LOADING", SubMenuNames::LOADING},
                            {"CONGRATS_POPUP", SubMenuNames::CONGRATS_POPUP},
                            {"FREE_GOLD_POPUP", SubMenuNames::FREE_GOLD_POPUP},
                            {"LEVEL_UP", SubMenuNames::LEVEL_UP},
                            {"LEVEL_UNLOCK_POPUP", SubMenuNames::LEVEL_UNLOCK_POPUP},
                            {"NO_VIDEO_POPUP", SubMenuNames::NO_VIDEO_POPUP},
                            {"VIEWING_AD", SubMenuNames::VIEWING_AD},
                            {"PRIVACY_POLICY", SubMenuNames::PRIVACY_POLICY},
                            {"MODE_LOCK_INFO", SubMenuNames::MODE_LOCK_INFO}});
}

void register_main_menu(mw::ComponentRegistry& r) {
  // A field entry ties a name to a data member and an op entry ties one to a method. Both go
  // through member pointers, so removing or renaming a member stops the build here. The string
  // beside it has no such check: a slip in "XPText" would compile and show up only when the name
  // is looked up.
  r.add<M>("MainMenuManager")
      .field("playerCashText", &M::playerCashText)
      .field("XPText", &M::XPText)
      .field("playerRankText", &M::playerRankText)
      .field("vehicleCustomization", &M::vehicleCustomization)
      .field("menusList", &M::menusList)
      .field("subMenusList", &M::subMenusList)
      .field("promoIcon", &M::promoIcon)
      .field("promoSpriteList", &M::promoSpriteList)
      .field("promoImage", &M::promoImage)
      .field("promoTitle", &M::promoTitle)
      .field("exitMenu", &M::exitMenu)
      .op("ShowMenu", &M::ShowMenu)
      .op("ShowSubMenu", &M::ShowSubMenu)
      .op("CloseSubMenu", &M::CloseSubMenu)
      .op("OnClick_HandleBackMenu", &M::OnClick_HandleBackMenu)
      .op("BackToStartMenu", &M::BackToStartMenu)
      .op("RefreshData", &M::RefreshData)
      .op("QuitGame", &M::QuitGame)
      .op("ToggleSound", &M::ToggleSound)
      .op("ChangeController", &M::ChangeController)
      .op("OnClick_Career", &M::OnClick_Career)
      .op("OnClick_Free", &M::OnClick_Free)
      .op("OnClick_Garage", &M::OnClick_Garage)
      .op("OnClick_Customize", &M::OnClick_Customize)
      .op("OnClick_CustomizeFromGarage", &M::OnClick_CustomizeFromGarage)
      .op("OnClick_CustomizeWheels", &M::OnClick_CustomizeWheels)
      .op("OnClick_CustomizePaint", &M::OnClick_CustomizePaint)
      .op("OnClick_CustomizeEngineTorque", &M::OnClick_CustomizeEngineTorque)
      .op("Onclick_OpenGameMode", &M::Onclick_OpenGameMode)
      .op("OnClick_Settings", &M::OnClick_Settings)
      .op("OnClick_RateUs", &M::OnClick_RateUs)
      .op("OnClick_YoutubeSubscribe", &M::OnClick_YoutubeSubscribe)
      .op("OnClick_MoreGames", &M::OnClick_MoreGames)
      .op("OnClick_FB", &M::OnClick_FB)
      .op("OnClick_PrivacyPolicyGame", &M::OnClick_PrivacyPolicyGame)
      .op("PrivacyPolicy", &M::PrivacyPolicy)
      .op("OnClick_ShowLeaderBoard", &M::OnClick_ShowLeaderBoard)
      .op("OnClick_AdForGold", &M::OnClick_AdForGold)
      .op("ShowRewardedAdd", &M::ShowRewardedAdd)
      .op("OnClick_Share", &M::OnClick_Share)
      .op("PromoteGame", &M::PromoteGame);
  // The same four names are registered above for MainMenuManager. Here they are bound to this
  // class's own members, so a change to one registration does not carry over to the other.
  r.add<PromoClickController>("PromoClickController")
      .field("promoSpriteList", &PromoClickController::promoSpriteList)
      .field("promoImage", &PromoClickController::promoImage)
      .field("promoTitle", &PromoClickController::promoTitle)
      .op("PromoteGame", &PromoClickController::PromoteGame);
}

void register_selection(mw::ComponentRegistry& r) {
  // LoadLevel and showAd are also registered for LevelSelectionMenuManager below, so the method
  // name alone does not tell which component is meant.
  r.add<ModeSelectionMenu>("ModeSelectionMenu")
      .field("endlessModeInfo", &ModeSelectionMenu::endlessModeInfo)
      .field("lockOverlay", &ModeSelectionMenu::lockOverlay)
      .op("SelectMode", &ModeSelectionMenu::SelectMode)
      .op("LoadLevel", &ModeSelectionMenu::LoadLevel)
      .op("showEndlessLockInfo", &ModeSelectionMenu::showEndlessLockInfo)
      .op("hideEndlessLockInfo", &ModeSelectionMenu::hideEndlessLockInfo)
      .op("showAd", &ModeSelectionMenu::showAd);
  // menuManger and SelectEnviornMent appear again under LevelSelectionMenuManager. The capital M
  // inside SelectEnviornMent is part of the name.
  r.add<EnviornmentSelectionMenu>("EnviornmentSelectionMenu")
      .field("menuManger", &EnviornmentSelectionMenu::menuManger)
      .field("levelList", &EnviornmentSelectionMenu::levelList)
      .op("SelectEnviornMent", &EnviornmentSelectionMenu::SelectEnviornMent)
      .op("UnlockEnviornment", &EnviornmentSelectionMenu::UnlockEnviornment);
  // Fields and no op: this component can be given its values by name but offers no method to call
  // by name.
  r.add<EnvironmentLockController>("EnvironmentLockController")
      .field("EnvironmentId", &EnvironmentLockController::EnvironmentId)
      .field("lockOverLay", &EnvironmentLockController::lockOverLay)
      .field("priceText", &EnvironmentLockController::priceText)
      .field("nameText", &EnvironmentLockController::nameText)
      .field("picture", &EnvironmentLockController::picture);
  // requiredCoins is also a field of LevelUpMenuManager and CongratsPopup; each entry binds the
  // member of its own class.
  r.add<EnvironmentPopupManager>("EnvironmentPopupManager")
      .field("requiredCoins", &EnvironmentPopupManager::requiredCoins)
      .field("notEnoughCash", &EnvironmentPopupManager::notEnoughCash)
      .field("nameText", &EnvironmentPopupManager::nameText)
      .field("picture", &EnvironmentPopupManager::picture);
  using L = LevelSelectionMenuManager;
  // Check the scenes before removing or respelling an entry here, the plain "Method" and
  // "UnlockLevelButtonClik" included, because a use in a scene is not seen by the compiler.
  r.add<L>("LevelSelectionMenuManager")
      .field("menuManger", &L::menuManger)
      .field("floatValues", &L::floatValues)
      .field("levelsList", &L::levelsList)
      .field("scrollbar", &L::scrollbar)
      .op("onLevelClick", &L::onLevelClick)
      .op("SelectEnviornMent", &L::SelectEnviornMent)
      .op("UnlockLevelButtonClik", &L::UnlockLevelButtonClik)
      .op("UnlockLevel", &L::UnlockLevel)
      .op("LoadLevel", &L::LoadLevel)
      .op("showAd", &L::showAd)
      .op("Method", &L::Method);
  // RefreshState is the one method reachable by name; the other six entries are data.
  r.add<LevelUIController>("LevelUIController")
      .field("levelID", &LevelUIController::levelID)
      .field("currentImage", &LevelUIController::currentImage)
      .field("freeLockedImage", &LevelUIController::freeLockedImage)
      .field("lockImage", &LevelUIController::lockImage)
      .field("levelButton", &LevelUIController::levelButton)
      .field("levelNoText", &LevelUIController::levelNoText)
      .op("RefreshState", &LevelUIController::RefreshState);
  // Reward, requiredCoins and giveReward are registered for CongratsPopup too, so a renamed string
  // usually has to be considered in both places.
  r.add<LevelUpMenuManager>("LevelUpMenuManager")
      .field("Reward", &LevelUpMenuManager::Reward)
      .field("requiredCoins", &LevelUpMenuManager::requiredCoins)
      .field("rankText", &LevelUpMenuManager::rankText)
      .op("giveReward", &LevelUpMenuManager::giveReward);
}

void register_settings_and_pop_ups(mw::ComponentRegistry& r) {
  using S = SettingMenuManger;
  // Two pairs differ only in the case of their first letter: toggleSound and toggleQuality are
  // fields holding the widgets, ToggleSound and ToggleQuality are the methods. DecrementCount has
  // no entry, so the delayed quality change cannot be started by name, while changeQuality, which
  // it runs after its second, can be. The members must stay public, since this free function takes
  // their addresses.
  r.add<S>("SettingMenuManger")
      .field("Tilt", &S::Tilt)
      .field("Steering", &S::Steering)
      .field("buttons", &S::buttons)
      .field("Joystick", &S::Joystick)
      .field("TiltSprite", &S::TiltSprite)
      .field("SteeringSprite", &S::SteeringSprite)
      .field("buttonsSprite", &S::buttonsSprite)
      .field("joystickSprite", &S::joystickSprite)
      .field("toggleSound", &S::toggleSound)
      .field("toggleQuality", &S::toggleQuality)
      .field("qualityDialog", &S::qualityDialog)
      .field("highQualityWarning", &S::highQualityWarning)
      .op("ChangeController", &S::ChangeController)
      .op("ToggleQuality", &S::ToggleQuality)
      .op("ToggleSound", &S::ToggleSound)
      .op("changeQuality", &S::changeQuality);
  // RateUSURL reads like a piece of data but is registered as an op, so it is a method to call and
  // not a text to set.
  r.add<RateUIMenuManager>("RateUIMenuManager")
      .field("UI1", &RateUIMenuManager::UI1)
      .field("UI2", &RateUIMenuManager::UI2)
      .op("enjoyingGame", &RateUIMenuManager::enjoyingGame)
      .op("closeRateUs", &RateUIMenuManager::closeRateUs)
      .op("RateUSURL", &RateUIMenuManager::RateUSURL)
      .op("NeverShoRateUS", &RateUIMenuManager::NeverShoRateUS);
  r.add<CongratsPopup>("CongratsPopup")
      .field("Reward", &CongratsPopup::Reward)
      .field("requiredCoins", &CongratsPopup::requiredCoins)
      .op("giveReward", &CongratsPopup::giveReward);
  r.add<OutOfCashMenu>("OutOfCashMenu").field("shortfall", &OutOfCashMenu::shortfall);
  r.add<OnBack>("OnBack").field("back", &OnBack::back);
  // No fields and no ops, but the entry is still needed: it is what links the name "Loading" to
  // the type.
  r.add<Loading>("Loading");
  r.add<LoadingFill>("LoadingFill").field("fillSprite", &LoadingFill::fillSprite);
  // Apply is the only method here; the other five entries, applyOnEnable among them, are data.
  r.add<ScreenSwitch>("ScreenSwitch")
      .field("show", &ScreenSwitch::show)
      .field("hide", &ScreenSwitch::hide)
      .field("gameMode", &ScreenSwitch::gameMode)
      .field("environment", &ScreenSwitch::environment)
      .field("applyOnEnable", &ScreenSwitch::applyOnEnable)
      .op("Apply", &ScreenSwitch::Apply);
  r.add<ContentReseter>("ContentReseter").field("resetPos", &ContentReseter::resetPos).op("Reset", &ContentReseter::Reset);
}
}  // namespace

// A new menu component needs its header included above and an add call in one of these helpers. A
// new helper must also be called from here, or its names never reach the registry.
void register_menus_components(mw::ComponentRegistry& r) {
  register_menu_names(r);
  register_main_menu(r);
  register_selection(r);
  register_settings_and_pop_ups(r);
}
