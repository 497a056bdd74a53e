#pragma once
// The world's one component of a kind. Roles that the game has one of at a time (the player
// store, the HUD, the rule monitor, the main menu...) name themselves when they are created and
// are found through the world they live in, `CarStatus::of(world)`, never through a static: two
// worlds never see each other's, and nothing outlives its world. A destroyed one is no longer
// found; a later one of the same kind takes the place over.
//
//   void CarStatus::on_create() { game::claim(world(), *this); }
//   void CarStatus::on_destroy() { game::release(world(), *this); }
//   static CarStatus* of(const mw::World& w) { return game::the_one<CarStatus>(w); }
#include <memory>
#include <unordered_map>

#include "platform/core/bound.h"
#include "platform/core/world.h"

namespace game {

class WorldInstances {
 public:
  template <typename T>
  T* get() const {
    auto it = slots_.find(key<T>());
    return it == slots_.end() ? nullptr : static_cast<T*>(it->second.get());
  }
  template <typename T>
  void set(T& c) {
    slots_[key<T>()] = mw::ComponentHandle<mw::Component>(c);
  }
  template <typename T>
  void clear_if(const T& c) {
    auto it = slots_.find(key<T>());
    if (it != slots_.end() && it->second.get() == &c) slots_.erase(it);
  }

 private:
  template <typename T>
  static const void* key() {
    static const char k = 0;
    return &k;
  }
  std::unordered_map<const void*, mw::ComponentHandle<mw::Component>> slots_;
};

inline WorldInstances& instances(mw::World& world) {
  if (auto* s = world.service<WorldInstances>()) return *s;
  return world.add_service(std::make_shared<WorldInstances>());
}

// A world's own instance of a plain piece of state that belongs to no component (a "told once
// already" flag, say), made on first use and kept for the world's life.
template <typename T>
T& per_world(mw::World& world) {
  if (auto* s = world.service<T>()) return *s;
  return world.add_service(std::make_shared<T>());
}

template <typename T>
T* the_one(const mw::World& world) {
  auto* s = world.service<WorldInstances>();
  return s ? s->get<T>() : nullptr;
}
template <typename T>
void claim(mw::World& world, T& c) {
  instances(world).set<T>(c);
}
// Only while `c` is the one: an older one going does not unseat a newer.
template <typename T>
void release(mw::World& world, const T& c) {
  if (auto* s = world.service<WorldInstances>()) s->clear_if<T>(c);
}

}  // namespace game
