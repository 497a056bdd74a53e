#pragma once
// The settings' "MESSAGES STAY LONGER" toggle: kept in the preference store (a comfort of this
// device, not progress), read by the rule monitor each time it shows a message.
#include "platform/core/component.h"
#include "state/world_instance.h"

namespace mw {
class GameObject;
class Toggle;
}  // namespace mw

class MessageSettings : public mw::Component {
 public:
  // The world's one MessageSettings (null while there is none).
  static MessageSettings* of(const mw::World& w) { return game::the_one<MessageSettings>(w); }
  mw::Toggle* toggleLongMessages = nullptr;

  // Puts the toggle on the settings panel once, below the other toggles.
  static MessageSettings& Attach(mw::GameObject& panel);

  void on_create() override;
  void on_enable() override;
  void on_destroy() override;
  void ToggleLongMessages(bool on);
};
