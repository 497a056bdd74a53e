#pragma once
// The settings' volume slider beside the SOUND toggle: 0..100 %, kept in the preference store
// (a comfort of this device; the save record keeps only the sound on or off) and applied at
// once to the mixer's master volume. The SOUND toggle off still mutes everything.
// Names a script can reach: soundVolume (the slider) and soundVolumeValue ("80%").
#include "platform/core/component.h"
#include "state/world_instance.h"

namespace mw {
class GameObject;
class Slider;
class Text;
}  // namespace mw

class SoundVolume : public mw::Component {
 public:
  // The world's one SoundVolume (null while there is none).
  static SoundVolume* of(const mw::World& w) { return game::the_one<SoundVolume>(w); }
  mw::Slider* soundVolume = nullptr;
  mw::Text* soundVolumeValue = nullptr;

  // Puts the slider on the settings panel once, on the SOUND toggle's row.
  static SoundVolume& Attach(mw::GameObject& panel);

  void on_create() override;
  void on_enable() override;
  void on_destroy() override;
  void SetVolume(float percent);
};
