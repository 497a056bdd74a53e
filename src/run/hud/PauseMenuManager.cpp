/*
 * Slows time and mutes the sound when the panel is activated, and undoes both on the way out:
 * Resume goes back to the run, while Continue and Retry load a scene. Time scale and volume belong
 * to the world and nothing here resets them when the panel is hidden, so a new way out must
 * restore both itself.
 */
#include "run/hud/PauseMenuManager.h"

#include "monetisation/Monetisation.h"
#include "platform/audio/audio.h"
#include "platform/core/game_object.h"
#include "platform/core/world.h"
#include "run/hud/HudMenuManager.h"
#include "run/instructor/Instructor.h"
#include "run/run_scenes.h"
#include "state/Career.h"
#include "state/MConstants.h"
#include "state/PlayerDataController.h"

namespace run_ui {
void restore_volume(mw::World& world) {
  if (PlayerDataController::of(world) && PlayerDataController::of(world)->playerData.isSoundOn)
    mw::audio(world).set_global_volume(1);
}
}  // namespace run_ui

namespace {
bool free_roam(mw::World& world) { return Career::of(world).CurrentGameMode == MConstants::GAME_MODES::FREE; }
}  // namespace

void PauseMenuManager::on_enable() {
  run_ui::show(watchInstructor, !free_roam(world()));
  // At 0.001 one second of game time takes about 1000 real seconds, so a delayed call left from
  // the run in effect waits until the scale is 1 again.
  world().set_time_scale(kPausedTimeScale);
  mw::audio(world()).set_global_volume(0);
  if (monetisation::ads_present(world())) {
    monetisation::DestroyBannerAd(world());
    monetisation::ShowInterstitialAd(world());
  }
}

void PauseMenuManager::Resume() {
  monetisation::RequestBannerAd(world());
  game_object().set_active(false);
  world().set_time_scale(1);
  run_ui::restore_volume(world());
  monetisation::AddEvent(world(), "PauseResume");
  // Undoes PauseGame, which hid the minimap as it opened this panel.
  if (HudMenuManager::of(world())) run_ui::show(HudMenuManager::of(world())->miniMapCanvas, true);
}

void PauseMenuManager::Continue() {
  if (HudMenuManager::of(world())) run_ui::show(HudMenuManager::of(world())->loading, true);
  world().set_time_scale(1);
  Career::of(world()).isGoToGrage = false;
  world().load_scene(run_scenes::kMenuScene);
  run_ui::restore_volume(world());
  if (monetisation::ads_present(world())) monetisation::ShowInterstitialAd(world());
  monetisation::AddEvent(world(), "PauseExit");
}

void PauseMenuManager::Retry() {
  if (HudMenuManager::of(world())) run_ui::show(HudMenuManager::of(world())->loading, true);
  world().set_time_scale(1);
  run_ui::restore_volume(world());
  world().load_scene(run_scenes::current_environment_scene(world()));
  if (monetisation::ads_present(world())) monetisation::ShowInterstitialAd(world());
  monetisation::AddEvent(world(), "PauseRetry");
}

void PauseMenuManager::WatchInstructor() {
  if (free_roam(world())) return;
  // Set before Retry asks for the scene, since the flag is meant for the run that follows.
  Career::of(world()).watchNextRun = true;
  Retry();
}
