#pragma once
// Sound clips the game synthesises at start: no audio files to ship or decode. The car's own
// sounds (engine, tyres, wind, impacts, the blinker relay) are made as they play, by the
// vehicle package.
#include "platform/audio/audio.h"
#include "platform/core/component.h"

namespace mw::clips {

ClipRef horn();
ClipRef indicator_click();  // a dashboard switch
ClipRef reward_chime();     // a bright two-note bell
ClipRef warning_buzz();     // two low buzzes
ClipRef checkpoint_ding();
ClipRef ui_click();
ClipRef menu_music();  // a short loop of four bars that joins without a seam

// The sounds that outlive scenes: every button's click, and the menu music while the menu
// scene is the one shown. Lives on an object kept across scene loads.
class InterfaceSounds : public Component {
 public:
  float click_volume = 0.5f, music_volume = 0.4f;
  void on_create() override;
  void update() override;
  void on_disable() override;

 private:
  AudioSource* clicks_ = nullptr;
  AudioSource* music_ = nullptr;
};

// Creates the object with InterfaceSounds (once per world).
void install_interface_sounds(World& world);

}  // namespace mw::clips
