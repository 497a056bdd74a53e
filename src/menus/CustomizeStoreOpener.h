#pragma once
// The customization screen as the main menu's category shortcuts reach it. The screen itself
// belongs to the garage (VehicleCustomizationMenu), which builds on the menus; this keeps the
// dependency one way.
#include "platform/core/component.h"
#include "state/MConstants.h"

class CustomizeStoreOpener : public mw::Component {
 public:
  virtual void OpenCustomizeStore(CustomizeCategoryType type) = 0;
};
