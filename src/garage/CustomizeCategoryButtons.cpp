/*
 * Keeps the category pictures and store panels in step, so that one category at a time is
 * highlighted and open. A lookup turns a category into its store, image and picture list, and the
 * other methods work on that row. Opening first returns everything to the closed state, then
 * highlights and shows the chosen one.
 */
#include "garage/CustomizeCategoryButtons.h"

#include "garage/garage_common.h"
#include "platform/core/game_object.h"
#include "platform/ui/widgets.h"

namespace {
// ResetSprites casts 0 to 8 to the category type, so a new category needs this count raised as
// well as a case in row().
constexpr int kCategories = 9;

// A missing image or a list too short for the index leaves the current picture alone.
void set_picture(mw::Image* image, const std::vector<std::string>& sprites, std::size_t which) {
  if (image && which < sprites.size()) image->sprite = sprites[which];
}
}  // namespace

bool CustomizeCategoryButtons::row(CustomizeCategoryType type, Row& out) const {
  switch (type) {
    case CustomizeCategoryType::Wheels: out = {wheelsStore, wheelsButton, &wheelsSprites}; return true;
    case CustomizeCategoryType::Suspension: out = {suspensionStore, suspensionButton, &suspensionSprites}; return true;
    case CustomizeCategoryType::Camber: out = {camberStore, camberButton, &camberSprites}; return true;
    case CustomizeCategoryType::Speed: out = {speedStore, speedButton, &speedSprites}; return true;
    case CustomizeCategoryType::Paint: out = {paintStore, paintButton, &paintSprites}; return true;
    case CustomizeCategoryType::Brakes: out = {brakesStore, brakesButton, &brakesSprites}; return true;
    case CustomizeCategoryType::EngineTorque: out = {engineTorqueStore, engineTorqueButton, &engineTorqueSprites}; return true;
    case CustomizeCategoryType::HeadlightColor:
      out = {headlightColorStore, headlightColorButton, &headlightColorSprites};
      return true;
    case CustomizeCategoryType::WheelSmokeColor:
      out = {wheelSmokeColorStore, wheelSmokeColorButton, &wheelSmokeColorSprites};
      return true;
  }
  return false;
}

void CustomizeCategoryButtons::ResetSprites() {
  for (int i = 0; i < kCategories; ++i) {
    Row r{};
    if (row(static_cast<CustomizeCategoryType>(i), r)) set_picture(r.button, *r.sprites, 0);
  }
}

void CustomizeCategoryButtons::HideAllStores() {
  // This order: closing a store runs its shop's deactivation, and the shops expect it.
  for (auto* store : {wheelsStore, paintStore, engineTorqueStore, camberStore, suspensionStore, speedStore, brakesStore,
                      wheelSmokeColorStore, headlightColorStore})
    garage::show(store, false);
}

void CustomizeCategoryButtons::SelectCustomizationType() {
  ResetSprites();
  HideAllStores();
}

void CustomizeCategoryButtons::Open(CustomizeCategoryType type) {
  Row r{};
  // Checked before anything is touched, so an unknown category leaves the open store open.
  if (!row(type, r)) return;
  ResetSprites();
  set_picture(r.button, *r.sprites, 1);
  // Has to come before the show below, or it would close the store just opened. It also lets the
  // old shop switch its effects off before the new one switches its own on.
  HideAllStores();
  garage::show(r.store, true);
}
