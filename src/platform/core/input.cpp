/*
 * Turns device reports into held state plus edges that last until end_frame clears them. Setters
 * compare the new state with the held one, so a repeated report raises no second edge, while a
 * press and release between two frames leaves both edges set. Pads keep their own state in a list
 * sorted by number, and a button change on one is folded again into merged_.
 */
#include "platform/core/input.h"

#include <algorithm>
#include <utility>

namespace mw {

void InputState::end_frame() {
  for (auto& [name, b] : buttons_) b.down = b.up = false;
  for (auto& b : merged_) b.down = b.up = false;
  for (auto& p : pads_)
    for (auto& b : p.buttons) b.down = b.up = false;
  went_down_.fill(false);
  went_up_.fill(false);
  mouse_down_.fill(false);
  mouse_up_.fill(false);
  // The wheel is the one axis that resets here; other named axes keep their value until set again.
  axes_["Mouse ScrollWheel"] = 0;
  pointer_delta_ = {};
  // Erasing comes before the loop below, which may set Ended: a quick tap is Began in frame 1,
  // Ended in frame 2, and erased when frame 2 ends. The other order would drop its Ended unseen.
  std::erase_if(touches_, [](const Touch& t) { return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled; });
  for (auto& t : touches_) {
    t.phase = t.ends_next_frame ? TouchPhase::Ended : TouchPhase::Stationary;
    t.delta = {};
  }
}

void InputState::touch_down(int id, Vec2 pos) {
  auto it = std::find_if(touches_.begin(), touches_.end(), [&](const Touch& t) { return t.id == id; });
  if (it == touches_.end()) touches_.push_back({id, pos, {}, TouchPhase::Began});
}

void InputState::touch_move(int id, Vec2 pos) {
  auto it = std::find_if(touches_.begin(), touches_.end(), [&](const Touch& t) { return t.id == id; });
  if (it == touches_.end() || it->ends_next_frame) return;
  // Adds up over several moves in one frame: x from 10 to 14 to 17 gives a delta of 7.
  it->delta = it->delta + (pos - it->position);
  it->position = pos;
  // Began stays even if the finger has already moved, so the frame still sees the touch start.
  if (it->phase != TouchPhase::Began) it->phase = TouchPhase::Moved;
}

void InputState::touch_up(int id, Vec2 pos) {
  auto it = std::find_if(touches_.begin(), touches_.end(), [&](const Touch& t) { return t.id == id; });
  if (it == touches_.end()) return;
  it->delta = it->delta + (pos - it->position);
  it->position = pos;
  if (it->phase == TouchPhase::Began) it->ends_next_frame = true;
  else it->phase = TouchPhase::Ended;
}

void InputState::set_key(Key k, bool down) {
  auto i = index(k);
  if (down && !held_[i]) went_down_[i] = true;
  if (!down && held_[i]) went_up_[i] = true;
  held_[i] = down;
}

void InputState::set_button(const std::string& name, bool down) { buttons_[name].set(down); }

int InputState::connect_pad(std::string name, int wanted) {
  int id = wanted;
  // With pads 1 and 3 connected, asking for 0 or 3 gives 2, and asking for 5 gives 5.
  if (id <= 0 || find_pad(id))
    for (id = 1; find_pad(id);) ++id;
  PadState pad;
  pad.id = id;
  pad.name = std::move(name);
  // Inserting before the first higher number keeps pads_ sorted, which first_pad relies on.
  auto at = std::find_if(pads_.begin(), pads_.end(), [id](const PadState& p) { return p.id > id; });
  pads_.insert(at, std::move(pad));
  return id;
}

void InputState::disconnect_pad(int id) {
  if (!std::erase_if(pads_, [id](const PadState& p) { return p.id == id; })) return;
  // With the pad gone, a button that it alone held gets its up edge in merged_.
  for (std::size_t b = 0; b < merged_.size(); ++b) merge_pad_button(static_cast<PadButton>(b));
}

const PadState* InputState::find_pad(int id) const {
  auto it = std::find_if(pads_.begin(), pads_.end(), [id](const PadState& p) { return p.id == id; });
  return it == pads_.end() ? nullptr : &*it;
}

PadState* InputState::pad_state(int id) { return const_cast<PadState*>(std::as_const(*this).find_pad(id)); }

int InputState::first_pad() { return pads_.empty() ? connect_pad("game controller") : pads_.front().id; }

void InputState::merge_pad_button(PadButton b) {
  // While pad 1 holds a button, a press on pad 2 leaves this true, so no second down edge arises.
  const bool any = std::any_of(pads_.begin(), pads_.end(), [b](const PadState& p) { return p.button(b); });
  merged_[pad_index(b)].set(any);
}

void InputState::set_pad_button(int id, PadButton b, bool down) {
  if (PadState* p = pad_state(id)) {
    p->buttons[pad_index(b)].set(down);
    merge_pad_button(b);
  }
}

void InputState::consume_pad_press(PadButton b) {
  // Held stays set, so the release still raises an up edge.
  merged_[pad_index(b)].down = false;
  for (auto& p : pads_) p.buttons[pad_index(b)].down = false;
}

void InputState::set_pad_axis(int id, PadAxis a, float v) {
  if (PadState* p = pad_state(id)) p->axes[static_cast<std::size_t>(a)] = v;
}

void InputState::set_pad_button(PadButton b, bool down) { set_pad_button(first_pad(), b, down); }
void InputState::set_pad_axis(PadAxis a, float v) { set_pad_axis(first_pad(), a, v); }

float InputState::pad_axis(PadAxis a) const {
  float sum = 0;
  for (const PadState& p : pads_) sum += p.axis(a);
  // Two sticks at 0.8 and 0.6 give 1, not 1.4.
  return std::clamp(sum, -1.0f, 1.0f);
}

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
  // With the held flag cleared too, set_mouse_button finds no change on release and raises no up
  // edge.
  mouse_down_[i] = mouse_[i] = false;
}

}  // namespace mw
