#pragma once
// The route's shared sound: played each time a point is reached.
#include <string>

#include "platform/core/component.h"

namespace mw {
class AudioSource;
}

class CheckPointController : public mw::Component {
 public:
  static inline CheckPointController* instance = nullptr;
  mw::AudioSource* pickAudioSource = nullptr;

  void on_create() override { instance = this; }
  void on_destroy() override {
    if (instance == this) instance = nullptr;
  }
  void PlayPickSound();
  // Scene files name the pick clip; it goes on pickAudioSource.
  void SetPickClip(const std::string& name);
};
