#pragma once
// Keys and pad buttons for on-screen buttons. A ButtonShortcut on an object with a Button (or
// a Toggle) clicks it when the named input button it names ("SeatBelt", "Pause"...; the input
// stages set them from keys and pads) goes down, exactly as a tap on it would: only while the
// control is shown, interactable and not covered by a pop-up. Where several shortcuts of one
// name could be reached, the one drawn on top takes the press (the pause panel's Resume before
// the pause button under it), and one press clicks one control.
//
// UiNavigation turns the focus ring (ui_focus.h) on for as long as its object is active; with
// `arrow_keys` off the arrows and the left stick stay the car's (see UiFocus::set_arrow_keys).
#include <string>

#include "platform/core/component.h"

namespace mw {

class ButtonShortcut : public Component {
 public:
  std::string input;  // the named input button
  void on_create() override;
};

class UiNavigation : public Component {
 public:
  bool arrow_keys = true;
  void on_enable() override;
  void on_disable() override;
};

// Installs the stage that presses ButtonShortcut controls (idempotent; done by the first one).
void install_button_shortcuts(World& world);

}  // namespace mw
