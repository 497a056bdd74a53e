#pragma once
// The settings' "MESSAGES STAY LONGER" toggle: kept in the preference store (a comfort of this
// device, not progress), read by the rule monitor each time it shows a message. Beside it, the
// "SHOW TIPS AGAIN" button brings back the first-run tips of a level (their done marks are
// preferences too).
#include "platform/core/component.h"

namespace mw {
class GameObject;
class Toggle;
class Button;
}  // namespace mw

class MessageSettings : public mw::Component {
 public:
  static inline MessageSettings* instance = nullptr;
  mw::Toggle* toggleLongMessages = nullptr;
  mw::Button* showTipsAgain = nullptr;
  // The preferences that mark each first-run tip as learnt (1), in the order they teach.
  static constexpr const char* kTipKeys[] = {"TipBeltDone", "TipStartDone", "TipBlinkDone", "TipStopDone"};

  // Puts the toggle on the settings panel once, below the other toggles.
  static MessageSettings& Attach(mw::GameObject& panel);

  void on_create() override;
  void on_enable() override;
  void on_destroy() override;
  void ToggleLongMessages(bool on);
  // Clears the tips' done marks: the next career run teaches them again.
  static void ShowTipsAgain();
};
