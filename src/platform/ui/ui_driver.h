#pragma once
// Drives the UI of a running world by object name, as a player would: the test helper and the
// engine behind --script. Every call that names an object that is not there says so.
// A click is input like the player's: the mouse pressed and released on the control's centre,
// which the next frame processes (ui_input.h). Step a frame to see what it did.
#include <string>

#include "platform/core/result.h"
#include "platform/core/world.h"

namespace mw {

class UiDriver {
 public:
  explicit UiDriver(World& world) : world_(world) {}

  // Any object, shown or hidden, by name or as "panel/object" (an object under the named one).
  Result<GameObject*> find(const std::string& name) const;
  // Clicks the Button or Toggle on the named object in the coming frame; an error if it is
  // missing, hidden, not interactable, not on a canvas or covered by another control.
  Status click(const std::string& name);
  Result<std::string> label(const std::string& name) const;
  Result<bool> shown(const std::string& name) const;
  // Sets the slider's value at once, through its own setter (an exact value no pointer could
  // aim at); scripts drag sliders with the pointer instead.
  Status set_slider(const std::string& name, float value);

 private:
  World& world_;
};

}  // namespace mw
