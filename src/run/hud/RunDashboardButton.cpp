/*
 * Plays the indicator sound for three button types, then hands every type on to perform.
 */
#include "run/hud/RunDashboardButton.h"

#include "run/hud/SoundManager.h"

void RunDashboardButton::on_clicked() {
  using T = mw::DashboardButtonType;
  if (type == T::Headlights || type == T::LeftIndicator || type == T::RightIndicator)
    if (auto* s = SoundManager::get(world(), "the dashboard click")) s->PlayIndicator();
  perform();
}
