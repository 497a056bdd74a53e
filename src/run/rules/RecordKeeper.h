#pragma once
// Beside the rule monitor: each verdict's XP goes into the player record, which is saved at
// once (a fine that takes nothing still saves the balance it left).
#include "platform/core/component.h"

class RecordKeeper : public mw::Component {
 public:
  void on_create() override;
};
