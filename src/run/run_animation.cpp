/*
 * Forwards a state name or a flag to the object's Animator, and accepts a null object as well as
 * one without an Animator.
 */
#include "run/run_animation.h"

#include "platform/core/game_object.h"
#include "platform/render/animation.h"

namespace run_anim {

void play(mw::GameObject* o, const std::string& s) {
  if (auto* a = o ? o->get_component<mw::Animator>() : nullptr) a->play(s);
}

void set_bool(mw::GameObject* o, const std::string& name, bool value) {
  if (auto* a = o ? o->get_component<mw::Animator>() : nullptr) a->set_bool(name, value);
}

}  // namespace run_anim
