#pragma once
// Turns the steering hint left or right with the arrow keys and back to "ideal" on release.
#include "platform/core/component.h"

class LeftRightAnimation : public mw::Component {
 public:
  mw::GameObject* animPlayer = nullptr;  // the object whose animation it drives (this one)
  void start() override;
  void update() override;

 private:
  void Clear();
};
