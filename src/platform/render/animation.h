#pragma once
// The animation controller of an object: named states, each a built-in motion, and boolean
// parameters that move the controller from any state to another. The desktop draws the pose
// on UI objects (scaled about the centre, moved sideways) and on scene objects (the object and
// everything under it); headless runs and tests read the same pose.
//
// How game code uses it:
//   // the seat-belt button: states "Engine Start" (a pulse) and "Stop" (still), designer data
//   seatBeltBtn->get_component<mw::Animator>()->play("Engine Start");
//   // the steering hint: parameters drive it, transitions (designer data) pick the state
//   anim->set_bool("ideal", false); anim->set_bool("leftturn", true);  // -> its lean-left state
#include <string>
#include <vector>

#include "platform/core/component.h"

namespace mw {

class GameObject;
struct Vec3;
struct Quat;

enum class MotionKind {
  Idle,   // still
  Pulse,  // grows and shrinks: scale 1 .. 1 + amount and back, once per period
  Sway,   // side to side: offset -amount .. amount (and roll -angle .. angle), once per period
  Lean,   // moves to one side and stays: offset amount (and roll angle), reached in period / 4
};

struct AnimationState {
  std::string name;
  MotionKind motion = MotionKind::Idle;
  float period = 1;     // seconds
  float amount = 0.1f;  // Pulse: extra scale at the peak; Sway, Lean: sideways offset
                        // (reference pixels on a UI object, metres on a scene object)
  float angle = 0;      // Sway, Lean: roll in degrees (scene objects)
};

// When `parameter` is true the controller goes to `state` (unless already there).
struct AnimationTransition {
  std::string parameter;
  std::string state;
};

struct AnimationPose {
  float scale = 1;
  float offset = 0;  // sideways, along the object's right (x) axis
  float angle = 0;   // roll about the object's forward axis, degrees
  bool operator==(const AnimationPose&) const = default;
};

class Animator : public Component {
 public:
  std::vector<AnimationState> states;
  std::vector<AnimationTransition> transitions;  // checked in order, after every frame's updates
  std::string default_state;  // entered when first run, unless a state was played; empty: the first
  bool unscaled_time = false;  // runs on while the game is paused (HUD hints)

  // Starts a state from its beginning; an unknown name is logged and changes nothing.
  void play(const std::string& state);
  void set_bool(const std::string& parameter, bool value);
  bool get_bool(const std::string& parameter) const;  // false if never set
  const std::string& current_state() const { return current_; }
  float state_time() const { return state_time_; }
  AnimationPose pose() const;
  static AnimationPose sample(const AnimationState& state, float t);

  // Places something drawn under this animator's object where the pose puts it: position,
  // rotation and size in world space, moved as one piece about the animator's object.
  void apply(Vec3& position, Quat& rotation, Vec3& size) const;

  void start() override;
  void update() override;
  void late_update() override;

 private:
  const AnimationState* find(const std::string& name) const;
  std::vector<std::pair<std::string, bool>> bools_;
  std::string current_;
  float state_time_ = 0;
};

}  // namespace mw
