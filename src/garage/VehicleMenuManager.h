#pragma once
// The garage: every vehicle of the catalogue is created once on the stage and kept hidden;
// the player browses them (the shown one is the package's active player vehicle, so the shops
// preview on it and the orbit camera circles it), reads the stats, buys and chooses.
//
// The component sits on the stage object, which lives as long as the menu scene, so the car
// stands on the stage behind every menu; the garage screen's own activation reaches it through
// GarageScreen (below).
#include <cstdint>
#include <vector>

#include "platform/core/component.h"
#include "state/records.h"
#include "state/world_instance.h"

class MainMenuManager;
namespace mw {
class Button;
class GameObject;
class Text;
class VehicleController;
}  // namespace mw

class VehicleMenuManager : public mw::Component {
 public:
  // The world's one VehicleMenuManager (null while there is none).
  static VehicleMenuManager* of(const mw::World& w) { return game::the_one<VehicleMenuManager>(w); }

  MainMenuManager* menuManager = nullptr;
  std::vector<mw::VehicleController*> _spawnedVehicles;
  mw::GameObject* spawnPosition = nullptr;
  MainMenuManager* menuManger = nullptr;  // refreshes the cash display after a purchase
  mw::GameObject* carLock = nullptr;
  mw::GameObject* target = nullptr;  // designer-set; not used
  mw::Text* vehicleSpeedText = nullptr;
  mw::Text* vehicleHpText = nullptr;
  mw::Text* vehicleWeightText = nullptr;
  mw::Text* vehicleEngineTorqueText = nullptr;
  mw::Text* vehicleDriveTypeText = nullptr;
  mw::Button* selectButton = nullptr;
  mw::Button* buyButton = nullptr;
  std::vector<mw::Button*> customizeButtons;
  mw::Text* buyPrice = nullptr;
  std::int32_t currentCar = 0;
  std::int32_t maxCars = 0;
  PlayerDataSerializeable* playerData = nullptr;

  void on_create() override;
  void on_destroy() override;
  // The garage screen was shown: the selected vehicle and its data.
  void OnGarageScreenShown();

  void CreateVehicles();
  void SpawnVehicle();
  void RefreshContent();
  void OnClick_LoadPreviousCar();
  void OnClick_LoadNextCar();
  void OnClick_SelectVehicle();
  void OnClick_Unlock();
  void Upgrade();
  void ShowRewardedAdd();
  void UnLockAllCharacters();

 private:
  void post_with_selected_car(const char* event);
};

// On the garage screen: its activation is the garage's (the garage itself lives on the stage).
class GarageScreen : public mw::Component {
 public:
  VehicleMenuManager* garage = nullptr;
  void on_enable() override;
};
