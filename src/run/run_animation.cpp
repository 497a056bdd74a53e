#include "run/run_animation.h"

#include "platform/core/game_object.h"

namespace run_anim {

namespace {
RunAnimationState* of(mw::GameObject* o) {
  if (!o) return nullptr;
  if (auto* a = o->get_component<RunAnimationState>()) return a;
  return &o->add_component<RunAnimationState>();
}
}  // namespace

void play(mw::GameObject* o, const std::string& s) {
  if (auto* a = of(o)) {
    a->state = s;
    ++a->plays;
  }
}

void set_bool(mw::GameObject* o, const std::string& name, bool value) {
  if (auto* a = of(o)) a->flags[name] = value;
}

std::string state(const mw::GameObject* o) {
  auto* a = o ? o->get_component<RunAnimationState>() : nullptr;
  return a ? a->state : std::string();
}

bool get_bool(const mw::GameObject* o, const std::string& name) {
  auto* a = o ? o->get_component<RunAnimationState>() : nullptr;
  if (!a) return false;
  auto it = a->flags.find(name);
  return it != a->flags.end() && it->second;
}

}  // namespace run_anim
