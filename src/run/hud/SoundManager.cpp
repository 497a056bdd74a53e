#include "run/hud/SoundManager.h"

#include <string>

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "run/run_clips.h"

namespace {
bool g_missing_logged = false;
}

void SoundManager::on_destroy() {
  if (instance == this) instance = nullptr;
  g_missing_logged = false;
}

void SoundManager::start() {
  source = game_object().get_component<mw::AudioSource>();
  g_missing_logged = false;
}

void SoundManager::once(const mw::ClipRef& clip) {
  if (!source) source = game_object().get_component<mw::AudioSource>();
  if (source && clip) source->play_one_shot(clip);
}

void SoundManager::PlayHorn() { once(hornClip); }
void SoundManager::StopHorn() {
  if (source) source->stop();
}
void SoundManager::PlayIndicator() { once(indicator); }
void SoundManager::SeatBelt() { once(indicator); }
void SoundManager::RewardSound() { once(rewardSound); }
void SoundManager::WarningSound() { once(warningSound); }

SoundManager* SoundManager::get(const char* caller) {
  if (instance) return instance;
  if (!g_missing_logged) {
    g_missing_logged = true;
    mw::log::warn("run", std::string("no SoundManager in this scene; ") + caller + " plays no sound");
  }
  return nullptr;
}

void SoundManager::SetHornClip(const std::string& name) { hornClip = run_clips::find(name); }
void SoundManager::SetIndicatorClip(const std::string& name) { indicator = run_clips::find(name); }
void SoundManager::SetRewardClip(const std::string& name) { rewardSound = run_clips::find(name); }
void SoundManager::SetWarningClip(const std::string& name) { warningSound = run_clips::find(name); }
