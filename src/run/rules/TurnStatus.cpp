#include "run/rules/TurnStatus.h"

#include "run/rules/CarStatus.h"

void TurnStatus::on_trigger_exit(mw::Collider&) {
  if (!CarStatus::of(world())) return;
  if (turn == Turn::left) CarStatus::of(world())->LeftIndicatorReward(50);
  else CarStatus::of(world())->RightIndicatorReward(50);
}
