/*
 * Charges the player once per visit to a line made of one or more trigger pieces. Each piece
 * forwards its enter and exit events to the touching_ list of the outermost trigger, which counts
 * the pieces under each collider.
 */
#include "run/rules/SolidLineTrigger.h"

#include <algorithm>

#include "platform/core/game_object.h"
#include "platform/physics/physics.h"
#include "run/rules/CarStatus.h"

SolidLineTrigger& SolidLineTrigger::line() {
  SolidLineTrigger* top = this;
  // There is no early exit: each later match replaces top, so the highest one wins.
  for (mw::GameObject* o = game_object().parent(); o; o = o->parent())
    if (auto* t = o->get_component<SolidLineTrigger>()) top = t;
  return *top;
}

void SolidLineTrigger::on_trigger_enter(mw::Collider& other) {
  if (other.game_object().tag() != "Player") return;
  auto& touching = line().touching_;
  auto it = std::find_if(touching.begin(), touching.end(), [&](const Touch& t) { return t.collider == &other; });
  if (it != touching.end()) {
    ++it->pieces;
    return;
  }
  touching.push_back({&other, 1});
  if (CarStatus::of(world())) CarStatus::of(world())->SolidLineCrossing(line().amount);
}

void SolidLineTrigger::on_trigger_exit(mw::Collider& other) {
  auto& touching = line().touching_;
  auto it = std::find_if(touching.begin(), touching.end(), [&](const Touch& t) { return t.collider == &other; });
  // Entering A then B and leaving A takes the count 1, 2, 1; leaving B gives 0 and drops the
  // entry.
  if (it != touching.end() && --it->pieces <= 0) touching.erase(it);
}
