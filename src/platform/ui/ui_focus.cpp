#include "platform/ui/ui_focus.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/core/input.h"
#include "platform/ui/ui_input.h"
#include "platform/ui/ui_screen.h"
#include "platform/ui/widgets.h"

namespace mw {

namespace {

constexpr int kUiFocusOrder = 110;  // after the pointer (100), before the on-screen controls

Vec2 centre(const GameObject& o) {
  Rect r = o.get_component<RectTransform>()->screen_rect();
  return {r.x + r.w / 2, r.y + r.h / 2};
}

bool pressable(const GameObject& o) {
  if (auto* b = o.get_component<Button>()) return b->interactable;
  if (auto* t = o.get_component<Toggle>()) return t->interactable;
  if (auto* sl = o.get_component<Slider>()) return sl->interactable;
  return false;
}

// Left and right on a focused slider move its value a tenth of its range instead of the focus.
bool nudged(GameObject* f, bool left, bool right) {
  auto* sl = f ? f->get_component<Slider>() : nullptr;
  if (!sl || (!left && !right)) return false;
  const float step = (sl->max_value() - sl->min_value()) / 10;
  sl->set_value(sl->value() + (right ? step : -step));
  return true;
}

// A shown control that takes a press, and not under a pop-up's backdrop or another control.
bool in_reach(const std::vector<UiLayer>& layers, const UiItem& it) {
  GameObject* o = it.object;
  return it.visible() && o->active_in_hierarchy() && pressable(*o) && ui_hit(layers, centre(*o)).control == o;
}

// Whether the focused control can still be reached: one hit test, not one per control.
bool still_in_reach(const std::vector<UiLayer>& layers, const GameObject& f) {
  for (const auto& l : layers)
    for (const auto& it : l.items)
      if (it.object == &f && in_reach(layers, it)) return true;
  return false;
}

}  // namespace

UiFocus& UiFocus::of(World& world) {
  if (auto* f = world.service<UiFocus>()) return *f;
  auto& f = world.add_service(std::make_shared<UiFocus>());
  world.add_input_stage(f, kUiFocusOrder);
  return f;
}

std::vector<GameObject*> UiFocus::reachable(World& world) {
  auto layers = ui_layers(world);
  std::vector<GameObject*> out;
  for (auto& l : layers)
    for (auto& it : l.items)
      if (in_reach(layers, it)) out.push_back(it.object);
  return out;
}

GameObject* UiFocus::focused() const {
  auto o = focused_.lock();
  return o && !o->destroyed() && o->active_in_hierarchy() ? o.get() : nullptr;
}

void UiFocus::set_focus(GameObject* o) { focused_ = o ? o->weak() : std::weak_ptr<GameObject>(); }

UiFocus::Move UiFocus::read_move(const InputState& in) {
  dismissed_ = false;
  if (in.get_key_down(Key::Tab)) return Move::Next;
  if (in.pad_button_down(PadButton::DPadUp)) return Move::Up;
  if (in.pad_button_down(PadButton::DPadDown)) return Move::Down;
  if (in.pad_button_down(PadButton::DPadLeft)) return Move::Left;
  if (in.pad_button_down(PadButton::DPadRight)) return Move::Right;
  Move m = Move::None;
  if (in.get_key_down(Key::Up)) m = Move::Up;
  else if (in.get_key_down(Key::Down)) m = Move::Down;
  else if (in.get_key_down(Key::Left)) m = Move::Left;
  else if (in.get_key_down(Key::Right)) m = Move::Right;
  // The stick moves one step each time it leaves the centre (y grows downwards).
  float x = in.pad_axis(PadAxis::LeftX), y = in.pad_axis(PadAxis::LeftY);
  bool pushed = std::max(std::abs(x), std::abs(y)) > kStickThreshold;
  if (m == Move::None && pushed && stick_centred_)
    m = std::abs(x) > std::abs(y) ? (x > 0 ? Move::Right : Move::Left) : (y > 0 ? Move::Down : Move::Up);
  stick_centred_ = !pushed;
  if (arrow_keys_) return m;
  // The arrows and the stick drive: using them takes the ring away instead.
  dismissed_ = m != Move::None || pushed;
  return Move::None;
}

// The nearest control whose centre lies in the direction of the move, distance across the move
// weighing double; Tab takes the next in drawing order, wrapping.
GameObject* UiFocus::step(const std::vector<GameObject*>& candidates, GameObject* from, Move m) const {
  if (candidates.empty()) return nullptr;
  auto at = std::find(candidates.begin(), candidates.end(), from);
  if (!from || at == candidates.end()) {
    // The first move starts at the control nearest the middle of the screen.
    const Rect screen = UiScreen::of(candidates.front()->world()).rect();
    const Vec2 mid{screen.w / 2, screen.h / 2};
    return *std::min_element(candidates.begin(), candidates.end(), [&](GameObject* a, GameObject* b) {
      return Vec2::distance(centre(*a), mid) < Vec2::distance(centre(*b), mid);
    });
  }
  if (m == Move::Next) return ++at == candidates.end() ? candidates.front() : *at;
  Vec2 c = centre(*from);
  GameObject* best = nullptr;
  float best_score = std::numeric_limits<float>::max();
  for (GameObject* o : candidates) {
    if (o == from) continue;
    Vec2 d = centre(*o) - c;
    float along = m == Move::Up ? -d.y : m == Move::Down ? d.y : m == Move::Left ? -d.x : d.x;
    float across = m == Move::Up || m == Move::Down ? std::abs(d.x) : std::abs(d.y);
    if (along <= 1) continue;
    float score = along + 2 * across;
    if (score < best_score) best_score = score, best = o;
  }
  return best ? best : from;
}

void UiFocus::process(World& world) {
  if (!navigation_) {
    set_focus(nullptr);
    return;
  }
  const InputState& in = world.input();
  Move m = read_move(in);
  bool press = in.get_key_down(Key::Enter) || in.pad_button_down(PadButton::A);
  GameObject* f = focused();
  if (dismissed_ && f) {
    set_focus(nullptr);
    return;
  }
  if (m == Move::None && !press && !f) return;
  // A control that a pop-up now covers (or that went away) loses the focus, and its ring.
  if (f && !still_in_reach(ui_layers(world), *f)) {
    set_focus(nullptr);
    f = nullptr;
  }
  if (nudged(f, m == Move::Left, m == Move::Right)) return;
  if (m != Move::None) {
    set_focus(step(reachable(world), f, m));
    return;
  }
  if (!press || !f) return;
  if (auto* b = f->get_component<Button>()) b->click();
  else if (auto* t = f->get_component<Toggle>()) t->click();
}

}  // namespace mw
