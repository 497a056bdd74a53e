/*
 * Looks up the world's Career service, adding a default one if absent.
 */
#include "state/Career.h"

#include <memory>

#include "platform/core/world.h"

Career& Career::of(mw::World& world) {
  if (auto* c = world.service<Career>()) return *c;
  return world.add_service(std::make_shared<Career>());
}
