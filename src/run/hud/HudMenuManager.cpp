#include "run/hud/HudMenuManager.h"

#include "monetisation/Monetisation.h"
#include "platform/core/game_object.h"
#include "platform/physics/physics.h"
#include "platform/vehicle/vehicle.h"
#include "run/hud/Briefing.h"
#include "state/Career.h"
#include "state/MConstants.h"
#include "state/world_instance.h"

namespace run_ui {
void show(mw::GameObject* o, bool on) {
  if (o) o->set_active(on);
}
}  // namespace run_ui

void HudMenuManager::on_create() {
  game::claim(world(), *this);
  Career::of(world()).isGameOver = false;
  Career::of(world()).isGameStarted = false;  // a new run waits for its start
}

void HudMenuManager::on_destroy() {
  game::release(world(), *this);
}

void HudMenuManager::start() {
  run_ui::show(missionInfoMenu, true);
  // A briefing card on the mission panel holds the start until the player closes it.
  if (missionInfoMenu && missionInfoMenu->get_component<Briefing>()) return;
  StartGame();
}

void HudMenuManager::StartGame() {
  Career::of(world()).isGameStarted = true;
  run_ui::show(missionInfoMenu, false);
  monetisation::RequestBannerAd(world());
}

void HudMenuManager::PauseGame() {
  run_ui::show(gamePauseMenu, true);  // its activation pauses the game first
  run_ui::show(miniMapCanvas, false);
  DisplayAds();
}

void HudMenuManager::GameOver() { run_ui::show(gameOverMenu, true); }

void HudMenuManager::GameComplete() {
  if (RunDecided(world())) return;  // lost already: a finish crossed afterwards wins nothing
  EndRun();
  StopVehicle();
  Career::of(world()).isPlayerWin = true;
  MW_INVOKE(FreezVehicle, 3);
  MW_INVOKE(GameOver, 2);
}

void HudMenuManager::GameFailed() {
  if (RunDecided(world())) return;  // won already: the results come with the finish's own delay
  EndRun();
  GameOver();
}

// Ended by the finish, the timer or the rule monitor, or its results on screen however they
// were brought up (GameOver is bindable and sets no flag): either way the outcome stands.
bool HudMenuManager::RunDecided(mw::World& world) {
  auto* hud = of(world);
  return Career::of(world).isGameOver || (hud && hud->gameOverMenu && hud->gameOverMenu->active_self());
}

// A lost run leaves the car as it is (no brake, no freeze): that it stays lost is kept by the
// decided run itself, which no later rule event, checkpoint or finish changes.
void HudMenuManager::EndRun() { Career::of(world()).isGameOver = true; }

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
  if (monetisation::ads_adapter_ready(world())) monetisation::ShowInterstitialAd(world());
}
