#pragma once
// The run's view of an object's animation controller: play a named state, set a boolean
// parameter. Until the platform's own controller is wired in, the state lives in a small
// component on the object that the HUD reads when it draws.
#include <map>
#include <string>

#include "platform/core/component.h"

namespace mw {
class GameObject;
}

class RunAnimationState : public mw::Component {
 public:
  std::string state;                  // the state played last
  std::map<std::string, bool> flags;  // boolean parameters
  int plays = 0;
};

namespace run_anim {
// Both do nothing for a null object.
void play(mw::GameObject* o, const std::string& state);
void set_bool(mw::GameObject* o, const std::string& name, bool value);
std::string state(const mw::GameObject* o);
bool get_bool(const mw::GameObject* o, const std::string& name);
}  // namespace run_anim
