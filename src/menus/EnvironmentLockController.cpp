#include "menus/EnvironmentLockController.h"

#include "menus/DesignerCards.h"
#include "menus/EnviornmentSelectionMenu.h"
#include "menus/MenuServices.h"
#include "platform/ui/widgets.h"
#include "state/records.h"

// The lock is only ever hidden here; the scene shows it to start with.
void EnvironmentLockController::on_enable() {
  menus::show_card(menus::environment_card(world(), EnvironmentId), nameText, picture);
  auto* r = menus::record(world(), "EnvironmentLockController");
  if (!r) return;
  if (auto* env = menus::environment(*r, EnvironmentId); env && priceText) priceText->text = std::to_string(env->UnlockPrice);
  for (const auto& e : r->envioronmentList)
    if (e.ID == EnvironmentId && !e.isLocked && lockOverLay) lockOverLay->set_active(false);
}
