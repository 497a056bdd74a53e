#include "run/hud/PauseMenuManager.h"

#include "menus/MainMenuManager.h"
#include "platform/audio/audio.h"
#include "platform/core/game_object.h"
#include "platform/core/world.h"
#include "run/hud/HudMenuManager.h"
#include "run/instructor/Instructor.h"
#include "run/run_scenes.h"
#include "run/run_services.h"
#include "state/MConstants.h"
#include "state/PlayerDataController.h"

namespace run_ui {
void restore_volume(mw::World& world) {
  if (PlayerDataController::Instance && PlayerDataController::Instance->playerData.isSoundOn)
    mw::audio(world).set_global_volume(1);
}
}  // namespace run_ui

namespace {
bool free_roam() { return MConstants::CurrentGameMode == MConstants::GAME_MODES::FREE; }
}  // namespace

void PauseMenuManager::on_enable() {
  run_ui::show(watchInstructor, !free_roam());
  world().set_time_scale(kPausedTimeScale);
  mw::audio(world()).set_global_volume(0);
  if (run_services::ads_present()) {
    run_services::DestroyBannerAd();
    run_services::ShowInterstitialAd();
  }
}

void PauseMenuManager::Resume() {
  run_services::RequestBannerAd();
  game_object().set_active(false);
  world().set_time_scale(1);
  run_ui::restore_volume(world());
  run_services::AddEvent("PauseResume");
  if (HudMenuManager::instance) run_ui::show(HudMenuManager::instance->miniMapCanvas, true);
}

void PauseMenuManager::Continue() {
  if (HudMenuManager::instance) run_ui::show(HudMenuManager::instance->loading, true);
  world().set_time_scale(1);
  MainMenuManager::isGoToGrage = false;
  world().load_scene(run_scenes::kMenuScene);
  run_ui::restore_volume(world());
  if (run_services::ads_present()) run_services::ShowInterstitialAd();
  run_services::AddEvent("PauseExit");
}

void PauseMenuManager::Retry() {
  if (HudMenuManager::instance) run_ui::show(HudMenuManager::instance->loading, true);
  world().set_time_scale(1);
  run_ui::restore_volume(world());
  world().load_scene(run_scenes::current_environment_scene());
  if (run_services::ads_present()) run_services::ShowInterstitialAd();
  run_services::AddEvent("PauseRetry");
}

void PauseMenuManager::WatchInstructor() {
  if (free_roam()) return;
  Instructor::watchNextRun = true;
  Retry();
}
