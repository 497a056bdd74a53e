#include "run/hud/HudMenuManager.h"

#include "platform/core/game_object.h"
#include "platform/physics/physics.h"
#include "platform/vehicle/vehicle.h"
#include "run/hud/Briefing.h"
#include "run/run_services.h"
#include "state/MConstants.h"

namespace run_ui {
void show(mw::GameObject* o, bool on) {
  if (o) o->set_active(on);
}
}  // namespace run_ui

void HudMenuManager::on_create() {
  instance = this;
  MConstants::isGameOver = false;
  MConstants::isGameStarted = false;  // a new run waits for its start
}

void HudMenuManager::on_destroy() {
  if (instance == this) instance = nullptr;
}

void HudMenuManager::start() {
  run_ui::show(missionInfoMenu, true);
  // A briefing card on the mission panel holds the start until the player closes it.
  if (missionInfoMenu && missionInfoMenu->get_component<Briefing>()) return;
  StartGame();
}

void HudMenuManager::StartGame() {
  MConstants::isGameStarted = true;
  run_ui::show(missionInfoMenu, false);
  run_services::RequestBannerAd();
}

void HudMenuManager::PauseGame() {
  run_ui::show(gamePauseMenu, true);  // its activation pauses the game first
  run_ui::show(miniMapCanvas, false);
  DisplayAds();
}

void HudMenuManager::GameOver() { run_ui::show(gameOverMenu, true); }

void HudMenuManager::GameComplete() {
  if (RunDecided()) return;  // lost already: a finish crossed afterwards wins nothing
  EndRun();
  StopVehicle();
  MConstants::isPlayerWin = true;
  MW_INVOKE(FreezVehicle, 3);
  MW_INVOKE(GameOver, 2);
}

void HudMenuManager::GameFailed() {
  if (RunDecided()) return;  // won already: the results come with the finish's own delay
  EndRun();
  GameOver();
}

// Ended by the finish, the timer or the rule monitor, or its results on screen however they
// were brought up (GameOver is bindable and sets no flag): either way the outcome stands.
bool HudMenuManager::RunDecided() {
  return MConstants::isGameOver || (instance && instance->gameOverMenu && instance->gameOverMenu->active_self());
}

// A lost run leaves the car as it is (no brake, no freeze): that it stays lost is kept by the
// decided run itself, which no later rule event, checkpoint or finish changes.
void HudMenuManager::EndRun() { MConstants::isGameOver = true; }

// Throttle and steering no longer reach the car (the player's nor the instructor's); both
// brakes hold until the scene goes.
void HudMenuManager::StopVehicle() {
  mw::VehicleController* car = mw::VehicleRegistry::of(world()).active_player_vehicle();
  if (!car) return;
  car->controllable = false;
  car->throttle_input = 0;
  car->steer_input = 0;
  car->brake_input = 1;
  car->handbrake_input = 1;
}

void HudMenuManager::FreezVehicle() {
  mw::VehicleController* car = mw::VehicleRegistry::of(world()).active_player_vehicle();
  if (!car) return;
  if (auto* body = car->game_object().get_component<mw::Rigidbody>()) body->set_kinematic(true);
}

void HudMenuManager::DisplayAds() {
  if (run_services::ads_adapter_ready()) run_services::ShowInterstitialAd();
}
