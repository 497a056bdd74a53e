#pragma once
// A frame-time read-out across the top of the screen, for testing.
#include <string>

#include "platform/core/component.h"

namespace mw {
class OverlayPainter;
}

class FPSDisplay : public mw::Component {
 public:
  float deltaTime = 0;  // smoothed unscaled frame time
  void on_create() override;
  void start() override;
  void update() override;
  void OnGUI(mw::OverlayPainter& painter);
  // "{0:0.0} ms ({1:0.} fps)"; an infinite rate while nothing has been measured.
  std::string Text() const;
};
