/*
 * Turns the time an object has spent in its current named state into a scale, an offset and a
 * roll. start() picks the first state, update() advances the clock, and late_update() lets the
 * first true parameter, in transition order, switch the state. pose() and apply() only read the
 * name and the clock, so calling them repeatedly within a frame changes nothing.
 */
#include "platform/render/animation.h"

#include <algorithm>
#include <cmath>

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/math.h"
#include "platform/core/time.h"

namespace mw {

const AnimationState* Animator::find(const std::string& name) const {
  for (auto& s : states)
    if (s.name == name) return &s;
  return nullptr;
}

void Animator::play(const std::string& state) {
  if (!find(state)) {
    log::warn("animation", "\"" + game_object().name() + "\" has no animation state \"" + state + "\"");
    return;
  }
  current_ = state;
  state_time_ = 0;
}

void Animator::set_bool(const std::string& parameter, bool value) {
  for (auto& [name, v] : bools_)
    if (name == parameter) {
      v = value;
      return;
    }
  bools_.emplace_back(parameter, value);
}

bool Animator::get_bool(const std::string& parameter) const {
  for (auto& [name, v] : bools_)
    if (name == parameter) return v;
  return false;
}

AnimationPose Animator::sample(const AnimationState& s, float t) {
  AnimationPose p;
  // A period of zero or less becomes a millisecond, so the divisions by it stay finite.
  const float period = std::max(s.period, 1e-3f);
  const float phase = 2 * kPi * std::fmod(t, period) / period;
  switch (s.motion) {
    case MotionKind::Idle: break;
    // With amount 0.1 and period 1, t = 0.5 gives phase pi, cosine -1 and scale 1.1.
    case MotionKind::Pulse: p.scale = 1 + s.amount * 0.5f * (1 - std::cos(phase)); break;
    case MotionKind::Sway:
      p.offset = s.amount * std::sin(phase);
      p.angle = s.angle * std::sin(phase);
      break;
    case MotionKind::Lean: {
      // Uses t and not the repeating phase, so k stops at 1 and the lean holds. With period 2, t =
      // 0.25 gives k = 0.5 and eased = 0.5.
      const float k = std::min(1.0f, t / (period * 0.25f));
      const float eased = k * k * (3 - 2 * k);
      p.offset = s.amount * eased;
      p.angle = s.angle * eased;
      break;
    }
  }
  return p;
}

AnimationPose Animator::pose() const {
  const AnimationState* s = find(current_);
  return s ? sample(*s, state_time_) : AnimationPose{};
}

void Animator::apply(Vec3& position, Quat& rotation, Vec3& size) const {
  const AnimationPose p = pose();
  if (p == AnimationPose{}) return;
  const GameObject& o = game_object();
  const Vec3 pivot = o.position();
  const Quat roll = Quat::axis_angle(o.forward(), p.angle);
  // Scale and roll act about the object's position first; the sideways shift is added last and is
  // not rolled.
  position = pivot + roll * ((position - pivot) * p.scale) + o.right() * p.offset;
  rotation = (roll * rotation).normalized();
  size = size * p.scale;
}

void Animator::start() {
  if (!current_.empty() || states.empty()) return;
  current_ = find(default_state) ? default_state : states.front().name;
  state_time_ = 0;
}

void Animator::update() { state_time_ += unscaled_time ? time().unscaled_delta_time : time().delta_time; }

void Animator::late_update() {
  for (auto& t : transitions)
    if (get_bool(t.parameter)) {
      // Playing the current state again would reset its clock every frame and hold the motion at
      // its beginning.
      if (t.state != current_) play(t.state);
      return;
    }
}

}  // namespace mw
