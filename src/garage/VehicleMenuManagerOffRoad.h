#pragma once
// The simpler garage a menu scene may carry instead: designer-placed display vehicles, browsed
// one step at a time (then locked out for a moment); browsing chooses the vehicle; locked
// vehicles are unlocked for cash or a watched advert.
//
// The player sees vehicle numbers from 1; the record keeps CurrentSelectedVehicle as the
// 0-based index every other reader uses (vehicle n is GarageCars entry n - 1).
#include <cstdint>
#include <vector>

#include "platform/core/component.h"
#include "state/records.h"

class MainMenuManager;
namespace mw {
class GameObject;
class Text;
}  // namespace mw

class VehicleMenuManagerOffRoad : public mw::Component {
 public:
  MainMenuManager* menuManger = nullptr;
  mw::GameObject* carLock = nullptr;
  mw::Text* BuyPrice = nullptr;
  std::vector<mw::GameObject*> GarageCars;
  PlayerDataSerializeable* playerData = nullptr;
  mw::GameObject* BuyButton = nullptr;
  bool isMoveAble = true;
  std::int32_t currentCar = 1;   // vehicle number, from 1
  std::int32_t previousCar = 1;
  std::int32_t maxCars = 5;
  static constexpr std::int32_t minCars = 1;

  void on_enable() override;
  void on_disable() override;
  void refreshContent();
  void loadPreviousCar();
  void loadNextCar();
  void makeMoveAble() { isMoveAble = true; }
  void Unlock();           // for cash: checks the balance
  void ShowRewardedAdd();  // the advert's reward unlocks for free
  void UnlockByReward();

 private:
  void browse(std::int32_t step, float lockout);
  void show_car(std::int32_t number, bool on);
  PlayerCar* selected() const;
  void unlock(PlayerCar& car);
};
