#pragma once
// Drives the UI of a running world by object name, as a player would: the test helper and the
// engine behind --script. Every call that names an object that is not there says so.
// A click is input like the player's: the mouse pressed and released on the control's centre,
// which the next frame processes (ui_input.h). Step a frame to see what it did.
//
// An advert over the UI is no UI object: its round close button is reached by the name
// kAdClose, and a control an advert covers cannot be clicked (the press would land on the
// advert, as a player's does).
#include <optional>
#include <string>

#include "platform/core/result.h"
#include "platform/core/world.h"

namespace mw {

class UiDriver {
 public:
  static constexpr const char* kAdClose = "adClose";

  explicit UiDriver(World& world) : world_(world) {}

  // Any object, shown or hidden, by name or as "panel/object" (an object under the named one).
  Result<GameObject*> find(const std::string& name) const;
  // Clicks the Button or Toggle on the named object in the coming frame; an error if it is
  // missing, hidden, not interactable, not on a canvas or covered by another control or an
  // advert. kAdClose clicks the advert's close button: an error when no advert is shown, under
  // the ad inspector, and while a rewarded advert counts down to its reward.
  Status click(const std::string& name);
  Result<std::string> label(const std::string& name) const;
  // kAdClose: whether an advert's close button is on screen.
  Result<bool> shown(const std::string& name) const;
  // What an advert puts over the point, for presses there ("the advert", "the banner", "the
  // ad inspector"); nothing when no advert is in the way.
  std::optional<std::string> covered_by_advert(Vec2 point) const;
  // The advert on screen: "none", or its format, a rewarded one's countdown ("reward in 3 s")
  // or "reward earned", and whether the ad inspector is open over it.
  std::string advert_state() const;
  // Sets the slider's value at once, through its own setter (an exact value no pointer could
  // aim at); scripts drag sliders with the pointer instead.
  Status set_slider(const std::string& name, float value);

 private:
  Status press_at(Vec2 point);
  Status close_advert();

  World& world_;
};

}  // namespace mw
