#pragma once
// The in-run HUD controller: starts the run, pauses it, and ends it by showing the results
// panel (at once on a failure, two seconds after the finish). Once a run is decided, won or
// lost, it is over: the timer stops and no rule event, checkpoint or finish counts any more. A
// finished run brakes the car to a stop with its controls cut; a lost one leaves it alone.
#include <cstdint>

#include "platform/core/component.h"
#include "state/world_instance.h"

namespace mw {
class GameObject;
class Minimap;
}  // namespace mw

class HudMenuManager : public mw::Component {
 public:
  // The world's one HudMenuManager (null while there is none).
  static HudMenuManager* of(const mw::World& w) { return game::the_one<HudMenuManager>(w); }

  mw::GameObject* missionInfoMenu = nullptr;
  mw::GameObject* gamePauseMenu = nullptr;  // carries PauseMenuManager
  mw::GameObject* gameOverMenu = nullptr;   // carries GameOverMenuManager
  mw::Minimap* miniMap = nullptr;
  mw::GameObject* miniMapCanvas = nullptr;
  mw::GameObject* loading = nullptr;
  mw::GameObject* blackImage = nullptr;

  void on_create() override;
  void on_destroy() override;
  void start() override;

  void StartGame();
  void PauseGame();
  void GameOver();
  void GameComplete();
  // A loss reported by the timer or the rule monitor (after they set the outcome flags): the
  // run ends here and the results show at once. A run decided already stays as it was.
  void GameFailed();
  static bool RunDecided(mw::World& world);
  void FreezVehicle();
  void DisplayAds();

 private:
  void EndRun();
  void StopVehicle();
};

namespace run_ui {
// Shows or hides an object that may be absent.
void show(mw::GameObject* o, bool on);
}
