#pragma once
// A screen's own panels: shows some objects and hides others when a control asks (the level list
// after an environment card, a dialog's close button), optionally choosing the career or the
// environment first. Panels that are shown again refresh, so their buttons read the new career.
#include <cstdint>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/game_object.h"

class ScreenSwitch : public mw::Component {
 public:
  std::vector<mw::GameObject*> show;
  std::vector<mw::GameObject*> hide;
  std::int32_t gameMode = -1;     // a GAME_MODES value to switch to first; -1 keeps the mode
  std::int32_t environment = 0;   // the record's CurrentEnvironment to set first; 0 keeps it
  bool applyOnEnable = false;     // also each time this object is shown (a screen's start state)

  void on_enable() override;
  void Apply();
};
