#pragma once
// Turns the steering hint left or right with the arrow keys and back to "ideal" on release.
#include "platform/core/component.h"

namespace mw {
class Animator;
}

class LeftRightAnimation : public mw::Component {
 public:
  mw::Animator* animPlayer = nullptr;  // the controller on this object, fetched at the first run
  void start() override;
  void update() override;

 private:
  void Clear();
};
