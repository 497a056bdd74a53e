#include "run/rules/TurnStatus.h"

#include "run/rules/CarStatus.h"

void TurnStatus::on_trigger_exit(mw::Collider&) {
  if (!CarStatus::instance) return;
  if (turn == Turn::left) CarStatus::instance->LeftIndicatorReward(50);
  else CarStatus::instance->RightIndicatorReward(50);
}
