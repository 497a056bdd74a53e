#pragma once
// The first-run tips of a career level, one line at a time clear of the mission and the rule
// messages: fasten the belt (naming the key, button or pad button of the control kind in use),
// drive off, blink before the route's turn, stop at the stop line. Belt and start come first, in
// that order; the blinker and the stop tips show when their place on the route comes near. Each
// tip, once done, is marked in the preferences (not the save record) and never shows again; the
// settings' "SHOW TIPS AGAIN" clears the marks.
#include <string>

#include "platform/core/component.h"
#include "run/hud/ControlsHelp.h"

namespace mw {
class Text;
}
class RouteGuide;

class FirstRunPrompts : public mw::Component {
 public:
  enum class Tip { Belt, Start, Blink, Stop, None };

  float turnAhead = 120;  // metres before a turn its tip shows
  float stopAhead = 70;   // metres before a stop zone
  float startSpeed = 5;   // km/h that count as driven off
  mw::Text* tip = nullptr;  // made under the HUD when absent
  // Where the line's middle sits, in reference pixels: from the window's middle while the
  // briefing card shows (the card reaches 330 down), else from the top, under the mission line
  // and the rule message with its reason (down to about 420).
  float belowBriefing = 378;
  float belowMessages = 462;

  void start() override;
  void update() override;

  // The tip for this moment (None: nothing to teach now), and its words.
  Tip Current();
  std::string TextOf(Tip t) const;
  static bool Done(Tip t);

 private:
  static void MarkDone(Tip t);
  void MakeLine();
  void Place();
  void Learn();
  // The route's next turn within `turnAhead` (its side in `left`), or the next stop zone
  // within `stopAhead`.
  bool TurnNear(bool* left) const;
  bool StopNear(bool* rewarded) const;

  RouteGuide* guide_ = nullptr;
  ControlKind kind_ = ControlKind::Keys;
};
