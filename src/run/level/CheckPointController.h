#pragma once
// The route's shared sound: played each time a point is reached.
#include <string>

#include "platform/core/component.h"
#include "state/world_instance.h"

namespace mw {
class AudioSource;
}

class CheckPointController : public mw::Component {
 public:
  // The world's one CheckPointController (null while there is none).
  static CheckPointController* of(const mw::World& w) { return game::the_one<CheckPointController>(w); }
  mw::AudioSource* pickAudioSource = nullptr;

  void on_create() override { game::claim(world(), *this); }
  void on_destroy() override { game::release(world(), *this); }
  void PlayPickSound();
  // Scene files name the pick clip; it goes on pickAudioSource.
  void SetPickClip(const std::string& name);
};
