/*
 * Books the signed XP of each counted verdict and saves the record, doing nothing in a world
 * without a store.
 */
#include "run/rules/RecordKeeper.h"

#include "run/rules/CarStatus.h"
#include "state/PlayerDataController.h"
#include "state/amounts.h"

void RecordKeeper::on_create() {
  CarStatus::rule_judged(world()).add(*this, [this](const RuleVerdict& v) {
    auto* store = PlayerDataController::of(world());
    if (!store) return;
    amounts::credit(store->playerData.xpoints, v.xpChange);
    store->Save();
  });
}
