#include "platform/core/input.h"

#include <algorithm>

namespace mw {

void InputState::end_frame() {
  for (auto& [name, b] : buttons_) b.down = b.up = false;
  for (auto& b : pad_) b.down = b.up = false;
  went_down_.fill(false);
  went_up_.fill(false);
  mouse_down_.fill(false);
  mouse_up_.fill(false);
  axes_["Mouse ScrollWheel"] = 0;
  pointer_delta_ = {};
  std::erase_if(touches_, [](const Touch& t) { return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled; });
  for (auto& t : touches_) {
    t.phase = TouchPhase::Stationary;
    t.delta = {};
  }
}

void InputState::set_key(Key k, bool down) {
  auto i = index(k);
  if (down && !held_[i]) went_down_[i] = true;
  if (!down && held_[i]) went_up_[i] = true;
  held_[i] = down;
}

void InputState::set_button(const std::string& name, bool down) { buttons_[name].set(down); }

void InputState::set_pad_button(PadButton b, bool down) { pad_[pad_index(b)].set(down); }

float InputState::get_axis(const std::string& name) const {
  auto it = axes_.find(name);
  return it == axes_.end() ? 0.0f : it->second;
}

void InputState::set_pointer(Vec2 pos) {
  pointer_delta_ = pointer_delta_ + (pos - pointer_);
  pointer_ = pos;
}

void InputState::set_mouse_button(int b, bool down) {
  if (b < 0 || b >= 3) return;
  auto i = static_cast<std::size_t>(b);
  if (down && !mouse_[i]) mouse_down_[i] = true;
  if (!down && mouse_[i]) mouse_up_[i] = true;
  mouse_[i] = down;
}

void InputState::consume_mouse_press(int b) {
  if (b < 0 || b >= 3) return;
  auto i = static_cast<std::size_t>(b);
  mouse_down_[i] = mouse_[i] = false;
}

}  // namespace mw
