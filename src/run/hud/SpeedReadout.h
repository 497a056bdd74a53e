#pragma once
// The HUD's speedometer: the car's speed in whole km/h on this object's label.
#include "platform/core/component.h"

namespace mw {
class Text;
class DashboardInputs;
}  // namespace mw

class SpeedReadout : public mw::Component {
 public:
  mw::Text* label = nullptr;  // this object's label unless set
  void start() override;
  void update() override;

 private:
  mw::DashboardInputs* inputs_ = nullptr;
};
