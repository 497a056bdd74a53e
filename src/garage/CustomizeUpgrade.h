#pragma once
// The three performance shops, one design on three stats of the vehicle being customized:
// CustomizeSpeed (top speed), CustomizeEngine (engine torque), CustomizeBrake (brakes). Each
// sells steps from the vehicle's own price and increase tables; they change the record only.
#include <cstdint>

#include "platform/core/component.h"
#include "state/records.h"

class MainMenuManager;
class VehicleCustomizationMenu;
namespace mw {
class GameObject;
class Text;
}  // namespace mw

// Where one stat lives in a PlayerCar.
struct ShopStat {
  std::int32_t PlayerCar::*stat;
  std::int32_t PlayerCar::*level;  // steps bought (L)
  UpgradeLevel PlayerCar::*steps;  // levels in all (M), the length of both tables
  Int32Array PlayerCar::*prices;
  Int32Array PlayerCar::*increases;
};

class UpgradeShop : public mw::Component {
 public:
  VehicleCustomizationMenu* vehicleMenu = nullptr;
  MainMenuManager* menuManager = nullptr;
  mw::Text* increaseAfterUpgrade = nullptr;
  mw::Text* levelText = nullptr;
  mw::Text* nextUpgradePrice = nullptr;
  mw::GameObject* upgradeButton = nullptr;
  mw::GameObject* maxUpgradedButton = nullptr;

  void on_enable() override { RefreshContent(); }
  void RefreshContent();
  void OnClick_Upgrade();

 protected:
  explicit UpgradeShop(ShopStat stat, const char* name) : stat_(stat), name_(name) {}
  virtual mw::Text* stat_label() const = 0;

 private:
  PlayerDataSerializeable* record() const;
  void buy_step();
  // Entry L of both tables when a step is left, else false.
  bool next_step(const PlayerCar& car, std::int32_t& price, std::int32_t& increase) const;
  ShopStat stat_;
  const char* name_;
};

class CustomizeSpeed : public UpgradeShop {
 public:
  CustomizeSpeed();
  mw::Text* currentSpeedText = nullptr;

 protected:
  mw::Text* stat_label() const override { return currentSpeedText; }
};

class CustomizeEngine : public UpgradeShop {
 public:
  CustomizeEngine();
  mw::Text* currentEngineTorque = nullptr;

 protected:
  mw::Text* stat_label() const override { return currentEngineTorque; }
};

class CustomizeBrake : public UpgradeShop {
 public:
  CustomizeBrake();
  mw::Text* currentBrakeText = nullptr;

 protected:
  mw::Text* stat_label() const override { return currentBrakeText; }
};
