/*
 * Passes a component's requests on to its object's world, and switches the component in and out of
 * the live state. set_enabled uses live_ to pair on_enable with on_disable, and start_routine
 * depends on that same state.
 */
#include "platform/core/component.h"

#include "platform/core/game_object.h"
#include "platform/core/world.h"

namespace mw {

World& Component::world() const { return owner_->world(); }
const Time& Component::time() const { return owner_->world().time(); }
InputState& Component::input() const { return owner_->world().input(); }

void Component::set_enabled(bool on) {
  if (enabled_ == on) return;
  enabled_ = on;
  // With no owner there is no world to reach, so only the flag changes; the same holds during
  // destruction.
  if (!owner_ || destroying_) return;
  World::RemovalHold hold(world());
  // Enabling before on_create has run, or under an inactive object, records the flag and calls no
  // hook here.
  if (on && owner_->active_in_hierarchy() && created_ && !live_) {
    world().set_live(*this, true);
    on_enable();
  } else if (!on && live_) {
    world().set_live(*this, false);
    stop_all_routines();
    on_disable();
  }
}

bool Component::is_active_and_enabled() const {
  return live_ && !destroying_ && owner_ && owner_->active_in_hierarchy();
}

void Component::schedule_invoke(std::string name, float seconds, std::function<void()> call) {
  world().schedule_invoke(*this, std::move(name), seconds, std::move(call));
}
void Component::cancel_invoke(std::string_view name) { world().cancel_invoke(*this, name, false); }
void Component::cancel_invoke() { world().cancel_invoke(*this, {}, true); }
bool Component::is_invoking(std::string_view name) const { return world().is_invoking(*this, name); }

void Component::start_routine(Routine routine) {
  // A routine only runs on a live component; starting one on a hidden object does nothing.
  if (!is_active_and_enabled()) return;
  world().start_routine(*this, std::move(routine));
}
void Component::stop_all_routines() { world().stop_routines(*this); }

}  // namespace mw
