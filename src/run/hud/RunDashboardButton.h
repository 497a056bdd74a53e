#pragma once
// The vehicle package's dashboard button with the blinker click: the headlight and the two
// indicator buttons click before they act; the others act silently.
#include "platform/vehicle/controls.h"

class RunDashboardButton : public mw::DashboardButton {
 public:
  void on_clicked() override;
};
