#pragma once
// The briefing card on the mission panel: the level's mission, its limit and time, the rules it
// judges with their XP, and the controls of the kind the player uses. While it shows, the run
// waits (the clock and the rule monitor start when it closes); the HUD's own buttons stay in
// reach, so the belt can be fastened first. It closes with its GO button (`briefingGo`), Enter,
// or any driving control (throttle, brake, steering, blinkers, engine, gear).
#include <string>

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "run/hud/ControlsHelp.h"

namespace mw {
class Text;
}

class Briefing : public mw::Component {
 public:
  static constexpr const char* kGoButton = "briefingGo";

  void on_create() override;
  void update() override;

  // Closes the card and starts the run; once.
  void Go();
  bool closed() const { return closed_; }

  // The card's lines, written afresh when it opens.
  std::string Heading() const;  // "LEVEL 3"
  std::string Mission() const;  // the level's mission
  std::string Facts() const;    // "Limit 40 km/h    Time 01 : 30"
  std::string Rules() const;
  std::string Controls();

 private:
  bool DrivingControlUsed();
  mw::Text& Label(const std::string& name, mw::Vec2 offset, mw::Vec2 size, float font, bool left);

  ControlKind kind_ = ControlKind::Keys;
  bool closed_ = false;
};
