#pragma once
// The run's use of an object's animation controller: play a named state, set a boolean
// parameter. Both do nothing for an object without one.
#include <string>

namespace mw {
class GameObject;
}

namespace run_anim {
void play(mw::GameObject* o, const std::string& state);
void set_bool(mw::GameObject* o, const std::string& name, bool value);
}  // namespace run_anim
