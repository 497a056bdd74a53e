#pragma once
// A placeholder that holds a reference and does nothing.
#include "platform/core/component.h"

class ObjectRepositioner : public mw::Component {
 public:
  mw::GameObject* enemy = nullptr;
};
