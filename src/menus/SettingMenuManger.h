#pragma once
// The settings pop-up: the steering control, the graphics quality and the sound (on or off; its
// volume is SoundVolume's). Every change is applied at once and saved in the player record (the
// quality one second later).
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/routine.h"

namespace mw {
class Image;
class Toggle;
}  // namespace mw

class SettingMenuManger : public mw::Component {
 public:
  mw::Image* Tilt = nullptr;
  mw::Image* Steering = nullptr;
  mw::Image* buttons = nullptr;
  mw::Image* Joystick = nullptr;
  // Element 0: the option not chosen; element 1: chosen.
  std::vector<std::string> TiltSprite;
  std::vector<std::string> SteeringSprite;
  std::vector<std::string> buttonsSprite;
  std::vector<std::string> joystickSprite;
  mw::Toggle* toggleSound = nullptr;
  mw::Toggle* toggleQuality = nullptr;  // may be absent: quality is then left alone
  mw::GameObject* qualityDialog = nullptr;       // while a quality change is pending
  mw::GameObject* highQualityWarning = nullptr;  // when the change turns high quality on

  void on_enable() override;

  void ChangeController(int index);  // 0 buttons, 1 tilt, 2 steering wheel, 3 joystick
  void ToggleQuality();
  void ToggleSound();
  void changeQuality();
  mw::Routine DecrementCount();  // runs changeQuality after one second of real time
};
