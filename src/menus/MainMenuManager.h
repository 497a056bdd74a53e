#pragma once
// The main menu of the menu scene: its screens, the menu stack and the back rules, the header
// with cash, XP and rank, the main menu's and garage's buttons, the free-cash advert and the
// promotion icon. Every other menu-scene screen moves through this component.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "state/Career.h"
#include "state/MConstants.h"
#include "state/designer_data.h"
#include "state/records.h"
#include "state/world_instance.h"

namespace mw {
class Text;
class Image;
}  // namespace mw
class CustomizeStoreOpener;

class MainMenuManager : public mw::Component {
 public:
  // The menu entry flags (the level-up pop-up, the environment or mode selection) are the
  // world's Career: the driving scene leaves them before it loads the menu scene; the next
  // activation of the main menu reads and clears them.

  // Run by the results screen when it credits a run: once the XP reaches the next rank's
  // threshold (rank r at r x the settings' xpPerRank), the next main menu opens the level-up
  // pop-up, which raises the rank.
  static void CheckRankUp(mw::World& world, const PlayerDataSerializeable& r);

  // The world's one MainMenuManager (null while there is none).
  static MainMenuManager* of(const mw::World& w) { return game::the_one<MainMenuManager>(w); }

  mw::Text* playerCashText = nullptr;
  mw::Text* XPText = nullptr;
  mw::Text* playerRankText = nullptr;
  CustomizeStoreOpener* vehicleCustomization = nullptr;  // the customization screen
  MenuNames currentMenuName = MenuNames::MAIN_MENU;
  MenuNames previousMenuName = MenuNames::MAIN_MENU;  // kept up to date; read by nothing
  SubMenuNames currentSubMenu = SubMenuNames::SETTING_MENU;
  std::vector<mw::GameObject*> menusList;     // one per MenuNames value, at its index
  std::vector<mw::GameObject*> subMenusList;  // one per SubMenuNames value, at its index
  std::vector<MenuNames> menusStack;          // bottom first
  mw::GameObject* promoIcon = nullptr;
  std::vector<std::string> promoSpriteList;  // left empty: the designer data's pictures
  PromoDataSerializeableScript promo;  // empty until RefreshPromoData ran
  mw::Image* promoImage = nullptr;
  mw::Text* promoTitle = nullptr;  // the name of the promoted game shown
  bool isSubMenuVisible = false;
  mw::GameObject* exitMenu = nullptr;
  std::string subject = "Korvane Games Studio";
  std::string body;  // the share text: set at creation, with the store page of the settings

  void on_create() override;
  void on_enable() override;  // the activation
  void on_destroy() override;
  void update() override;     // the back key

  // Menu model.
  void ShowMenu(MenuNames menuName);
  void ShowSubMenu(SubMenuNames menuName);
  void CloseSubMenu();
  void OnClick_HandleBackMenu();
  void BackToStartMenu();
  void RefreshData();
  void QuitGame();

  // Used at activation.
  void ToggleSound(bool isOn);
  void ChangeController(int index);

  // Main-menu and garage actions.
  void OnClick_Career();
  void OnClick_Free();
  void OnClick_Garage();
  void OnClick_Customize();
  void OnClick_CustomizeFromGarage();
  void OnClick_CustomizeWheels();        // the three category shortcuts
  void OnClick_CustomizePaint();
  void OnClick_CustomizeEngineTorque();
  void Onclick_OpenGameMode();
  void OnClick_Settings();
  void OnClick_RateUs();
  void OnClick_YoutubeSubscribe();
  void OnClick_MoreGames();
  void OnClick_FB();
  void OnClick_PrivacyPolicyGame();
  void PrivacyPolicy();
  void OnClick_ShowLeaderBoard();
  void OnClick_AdForGold();
  void ShowRewardedAdd();
  void OnClick_Share();
  void PromoteGame();

  void OpenCarUnlockPopup();
  void GiveReward();
  void RefreshPromoData();

 private:
  mw::GameObject* menu_screen(MenuNames m) const;
  mw::GameObject* sub_menu_screen(SubMenuNames m) const;
  const PlayerCar* selected_car() const;
  void apply_entry_flags();
  void greet_first_launch();
  void load_driving_scene(const std::string& name);
};
