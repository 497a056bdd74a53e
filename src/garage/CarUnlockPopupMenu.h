#pragma once
// The car-unlock pop-up: shows the price of the selected vehicle each time it opens.
#include "platform/core/component.h"
#include "state/records.h"

namespace mw {
class Text;
}

class CarUnlockPopupMenu : public mw::Component {
 public:
  mw::Text* requiredCoins = nullptr;
  PlayerDataSerializeable* playerData = nullptr;
  void on_enable() override;
};
