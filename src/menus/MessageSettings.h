#pragma once
// The settings' "MESSAGES STAY LONGER" toggle: kept in the preference store (a comfort of this
// device, not progress), read by the rule monitor each time it shows a message. Beside it, the
// "SHOW TIPS AGAIN" button brings back the first-run tips of a level (their done marks are
// preferences too).
#include "platform/core/component.h"
#include "state/preference_keys.h"
#include "state/world_instance.h"

namespace mw {
class GameObject;
class Toggle;
class Button;
}  // namespace mw

class MessageSettings : public mw::Component {
 public:
  // The world's one MessageSettings (null while there is none).
  static MessageSettings* of(const mw::World& w) { return game::the_one<MessageSettings>(w); }
  mw::Toggle* toggleLongMessages = nullptr;
  mw::Button* showTipsAgain = nullptr;
  // The preferences that mark each first-run tip as learnt (1), in the order they teach.
  static constexpr const auto& kTipKeys = ::kTipKeys;

  // Puts the toggle on the settings panel once, below the other toggles.
  static MessageSettings& Attach(mw::GameObject& panel);

  void on_create() override;
  void on_enable() override;
  void on_destroy() override;
  void ToggleLongMessages(bool on);
  // Clears the tips' done marks: the next career run teaches them again.
  static void ShowTipsAgain();
};
