#pragma once
// The garage and customize screens' header: the player's cash in the top-left corner and the
// name of the vehicle on the stage under the screen's title, kept up to date as the player
// browses and buys. Labels named cashText and vehicleName laid out under it are filled in as
// they are; without them it builds its own.
#include "platform/core/component.h"

namespace mw {
class Text;
}

class GarageHeader : public mw::Component {
 public:
  // Customize shows the vehicle being customized (the selected one); the garage the one browsed.
  bool customizing = false;

  void start() override;  // finds or builds its labels once the screen's fields are set
  void update() override;

 private:
  mw::Text* cash_ = nullptr;
  mw::Text* vehicle_ = nullptr;
};
