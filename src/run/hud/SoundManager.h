#pragma once
// The run's sound effects: horn, blinker click, reward chime and warning, all on one source.
#include "platform/audio/audio.h"
#include "state/world_instance.h"
#include <string>

#include "platform/core/component.h"

class SoundManager : public mw::Component {
 public:
  // The world's one SoundManager (null while there is none).
  static SoundManager* of(const mw::World& w) { return game::the_one<SoundManager>(w); }

  mw::AudioSource* source = nullptr;  // the source on this object, fetched at the first run
  mw::ClipRef hornClip, indicator, rewardSound, warningSound;

  void on_create() override { game::claim(world(), *this); }
  void on_destroy() override;
  void start() override;

  void PlayHorn();
  void StopHorn();
  void PlayIndicator();
  void SeatBelt();
  void RewardSound();
  void WarningSound();

  // For callers that need a manager in the scene: the live one, or null after one log line
  // per scene (a driving scene without sounds stays silent instead of failing).
  static SoundManager* get(mw::World& world, const char* caller);

  // Scene files name the clips.
  void SetHornClip(const std::string& name);
  void SetIndicatorClip(const std::string& name);
  void SetRewardClip(const std::string& name);
  void SetWarningClip(const std::string& name);

 private:
  void once(const mw::ClipRef& clip);
};
