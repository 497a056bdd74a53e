#pragma once
// Turns the steering hint left or right with the arrow keys and back to "ideal" on release;
// the hint shows at the start of a run only, for showSeconds of game time.
#include "platform/core/component.h"

namespace mw {
class Animator;
}

class LeftRightAnimation : public mw::Component {
 public:
  mw::Animator* animPlayer = nullptr;  // the controller on this object, fetched at the first run
  float showSeconds = 8;
  void start() override;
  void update() override;

 private:
  void Clear();
  double shownSince_ = -1;
};
