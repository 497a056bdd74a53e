#pragma once
// The customization screen: hands the player record to its nine shops, closes every store
// when shown and opens one on request (the main menu's category shortcuts).
#include "menus/CustomizeStoreOpener.h"
#include "platform/core/component.h"
#include "state/MConstants.h"
#include "state/records.h"
#include "state/world_instance.h"

class MainMenuManager;
class CustomizeCategoryButtons;

class VehicleCustomizationMenu : public CustomizeStoreOpener {
 public:
  // The world's one VehicleCustomizationMenu (null while there is none).
  static VehicleCustomizationMenu* of(const mw::World& w) { return game::the_one<VehicleCustomizationMenu>(w); }

  MainMenuManager* menuManager = nullptr;
  CustomizeCategoryButtons* customizeButtons = nullptr;
  CustomizeCategoryType customizeType = CustomizeCategoryType::Wheels;  // designer-set; not read
  PlayerDataSerializeable* playerData = nullptr;

  void on_create() override;
  void on_destroy() override;
  void on_enable() override;

  void OpenCustomizeStore(CustomizeCategoryType type) override;
  // The screen's own advert: it registers no reward, so it grants nothing by itself.
  void ShowRewardedAdd();
};
