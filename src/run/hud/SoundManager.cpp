/*
 * Plays the run's short sounds through the one AudioSource on its object, each from its own clip
 * field by way of once. Callers come through get and must test for null, its answer when the world
 * has no manager.
 */
#include "run/hud/SoundManager.h"

#include <string>

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "run/run_clips.h"
#include "state/world_instance.h"

namespace {
// Whether this world was told already that its scene has no SoundManager.
struct MissingSoundLogged {
  bool logged = false;
};
void forget_missing(mw::World& world) { game::per_world<MissingSoundLogged>(world).logged = false; }
}  // namespace

void SoundManager::on_destroy() {
  game::release(world(), *this);
  forget_missing(world());
}

void SoundManager::start() {
  source = game_object().get_component<mw::AudioSource>();
  forget_missing(world());
}

void SoundManager::once(const mw::ClipRef& clip) {
  // Fetched here as well, since a sound may be asked for before start has run.
  if (!source) source = game_object().get_component<mw::AudioSource>();
  if (source && clip) source->play_one_shot(clip);
}

void SoundManager::PlayHorn() { once(hornClip); }
void SoundManager::StopHorn() {
  if (source) source->stop();
}
void SoundManager::PlayIndicator() { once(indicator); }
// Shares the blinker's clip, so SetIndicatorClip changes this sound too.
void SoundManager::SeatBelt() { once(indicator); }
void SoundManager::RewardSound() { once(rewardSound); }
void SoundManager::WarningSound() { once(warningSound); }

SoundManager* SoundManager::get(mw::World& world, const char* caller) {
  if (auto* s = of(world)) return s;
  // One warning per world, naming the first caller; later calls return null silently. A manager
  // that starts or is destroyed clears the mark, so its absence afterwards is logged anew.
  if (auto& m = game::per_world<MissingSoundLogged>(world); !m.logged) {
    m.logged = true;
    mw::log::warn("run", std::string("no SoundManager in this scene; ") + caller + " plays no sound");
  }
  return nullptr;
}

void SoundManager::SetHornClip(const std::string& name) { hornClip = run_clips::find(world(), name); }
void SoundManager::SetIndicatorClip(const std::string& name) { indicator = run_clips::find(world(), name); }
void SoundManager::SetRewardClip(const std::string& name) { rewardSound = run_clips::find(world(), name); }
void SoundManager::SetWarningClip(const std::string& name) { warningSound = run_clips::find(world(), name); }
