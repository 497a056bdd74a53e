/*
 * Flattens the canvases into layers of screen rectangles, finds what lies under a point, and
 * carries a press from its start to its release. ui_layers lists objects in drawing order, and
 * ui_hit reads that list backwards so the last drawn wins. Each frame UiInput::process handles the
 * wheel, lets pick choose a pointer, stores the control a new press lands on, then has follow drag
 * and release click. Between frames the press lives in the members of UiInput, where
 * pressed_pointer_ says which pointer is listened to.
 */
#include "platform/ui/ui_input.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "platform/core/game_object.h"
#include "platform/core/input.h"
#include "platform/ui/ui_screen.h"

namespace mw {

namespace {

// Below kUiFocusOrder (110) in ui_focus.cpp, whose stage is to run after this one.
constexpr int kUiInputOrder = 100;

Rect intersect(Rect a, Rect b) {
  float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
  float x1 = std::min(a.x + a.w, b.x + b.w), y1 = std::min(a.y + a.h, b.y + b.h);
  // Rectangles that lie apart give size zero, not a negative one: spans 0 to 10 and 20 to 30 give
  // x0 = 20, x1 = 10 and width 0.
  return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

// The clip test keeps a row scrolled out of its view from taking presses there.
bool contains(const UiItem& it, Vec2 p) { return it.rect.contains(p) && it.clip.contains(p); }

// Hue across, brightness down.
Color picked_colour(float tx, float ty) {
  // h runs from 0 to 6 across the width, and each channel is the same clamped ramp shifted by its
  // offset. At tx = 0 red is |0 - 3| - 1 = 2, clamped to 1, while green and blue are |4 - 3| - 1
  // and |2 - 3| - 1, both 0. Brightness falls from 1 at the top to 0.15 at the bottom.
  float h = tx * 6, v = 1 - ty * 0.85f;
  auto ch = [&](float off) { return v * clamp01(std::abs(std::fmod(h + off, 6.0f) - 3) - 1); };
  return {ch(0), ch(4), ch(2), 1};
}

}  // namespace

std::vector<UiLayer> ui_layers(World& world) {
  std::vector<UiLayer> out;
  auto canvases = world.find_components<Canvas>();
  // Stable, so canvases with equal sort_order keep the order in which the world lists them.
  std::stable_sort(canvases.begin(), canvases.end(), [](Canvas* a, Canvas* b) { return a->sort_order < b->sort_order; });
  const Rect screen = UiScreen::of(world).rect();
  for (Canvas* c : canvases) {
    UiLayer layer{c, {}};
    // `parent`: the parent's rectangle when it has one (each child is placed in it, not
    // climbing back to the canvas); null when it has none.
    auto walk = [&](auto&& self, GameObject* o, const Rect* parent, Rect clip) -> void {
      // active_self is enough here: the walk comes down from the canvas and has already stopped at
      // an inactive ancestor on the way.
      if (!o->active_self() || o->destroyed()) return;
      Rect r;
      const Rect* mine = nullptr;
      if (auto* rt = o->get_component<RectTransform>()) {
        r = parent ? rt->rect_in(*parent) : rt->screen_rect();
        mine = &r;
        // Stored before clip is narrowed, so a scroll view is cut by the views around it but not
        // by itself. clip is passed by value, so siblings keep the wider one.
        layer.items.push_back({o, r, clip});
        // What lies under a scroll view shows only inside its viewport.
        if (auto* sr = o->get_component<ScrollRect>(); sr && sr->enabled()) clip = intersect(clip, r);
      }
      for (auto* ch : o->children()) self(self, ch, mine, clip);
    };
    for (auto* ch : c->game_object().children()) walk(walk, ch, nullptr, screen);
    out.push_back(std::move(layer));
  }
  return out;
}

bool ui_takes_presses(const GameObject& o) {
  return o.get_component<Button>() || o.get_component<Toggle>() || o.get_component<Slider>() ||
         o.get_component<Scrollbar>() || o.get_component<ColorPicker>() || o.get_component<ScrollRect>();
}

namespace {
bool takes_pointer(const GameObject& o) {
  // Only the component's presence counts, so a button that is not interactable still catches the
  // pointer instead of letting it through.
  if (ui_takes_presses(o)) return true;
  auto* img = o.get_component<Image>();
  auto* txt = o.get_component<Text>();
  return (img && img->raycast_target && img->enabled()) || (txt && txt->raycast_target && txt->enabled());
}
}  // namespace

UiHit ui_hit(const std::vector<UiLayer>& layers, Vec2 p) {
  for (auto l = layers.rbegin(); l != layers.rend(); ++l)
    for (auto it = l->items.rbegin(); it != l->items.rend(); ++it) {
      GameObject* o = it->object;
      if (!contains(*it, p) || !o->active_in_hierarchy() || !takes_pointer(*o)) continue;
      UiHit hit{o, nullptr};
      // The climb starts at the object itself and stops short of the canvas. Finding no control
      // still ends the search, with target set and control null.
      for (GameObject* c = o; c && c != &l->canvas->game_object(); c = c->parent())
        if (ui_takes_presses(*c)) {
          hit.control = c;
          break;
        }
      return hit;
    }
  return {};
}

// The stage is added only when the service is created, so later calls do not register it twice.
UiInput& UiInput::of(World& world) {
  if (auto* u = world.service<UiInput>()) return *u;
  auto& u = world.add_service(std::make_shared<UiInput>());
  world.add_input_stage(u, kUiInputOrder);
  return u;
}

GameObject* UiInput::pressed() const {
  auto o = pressed_.lock();
  // A destroyed object may still lock, hence the second test.
  return o && !o->destroyed() ? o.get() : nullptr;
}

UiInput::Pointer UiInput::pick(const InputState& in) const {
  Pointer p{in.pointer(), in.mouse_button_down(0), in.mouse_button(0), in.mouse_button_up(0), -1};
  if (pressed_pointer_ == -1) return p;  // the mouse holds the press
  for (const Touch& t : in.touches()) {
    // A touch that holds the press is followed by its id alone. While nothing is held (-2), a
    // touch that has just begun is taken ahead of the mouse.
    if (pressed_pointer_ >= 0 && t.id != pressed_pointer_) continue;
    if (pressed_pointer_ < 0 && t.phase != TouchPhase::Began) continue;
    bool up = t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
    return {t.position, t.phase == TouchPhase::Began, !up, up, t.id};
  }
  return p;
}

void UiInput::follow(GameObject& target, Vec2 pos) {
  auto* s = target.get_component<Slider>();
  auto* sb = target.get_component<Scrollbar>();
  auto* cp = target.get_component<ColorPicker>();
  // Controls that follow the pointer keep their drags; a press elsewhere in a scroll view
  // that moves far enough drags the view.
  if (auto* sr = target.get_component_in_parent<ScrollRect>(); !s && !sb && !cp && sr && sr->is_active_and_enabled() &&
                                                                (dragging_ || Vec2::distance(pos, press_pos_) > kDragThreshold)) {
    // Stays set until the next press, so coming back near the start neither stops the drag nor
    // allows a click. Each call scrolls by the movement since the last frame: pressed at 100, then
    // 106, then 112, the view first moves at 112, and by 6.
    dragging_ = true;
    sr->scroll_by(pos - last_pos_);
    return;
  }
  Rect r = target.get_component<RectTransform>()->screen_rect();
  // Clamping holds the value at its end when the pointer leaves the control, and the floor of 1
  // avoids dividing by zero. For a slider from 10 to 20 on a rectangle at x 100, 200 wide, a
  // pointer at 150 gives tx = 0.25 and the value 12.5.
  float tx = clamp01((pos.x - r.x) / std::max(r.w, 1.0f)), ty = clamp01((pos.y - r.y) / std::max(r.h, 1.0f));
  if (s && s->interactable) s->set_value(s->min_value() + tx * (s->max_value() - s->min_value()));
  if (sb) sb->set_value(sb->vertical ? 1 - ty : tx);
  if (cp) cp->set_color(picked_colour(tx, ty));
}

void UiInput::release(GameObject& target, Vec2 pos) {
  // follow has already run this frame, so a last movement past the threshold also cancels the
  // click.
  if (dragging_) return;
  auto* rt = target.get_component<RectTransform>();
  if (!rt || !rt->screen_rect().contains(pos)) return;
  if (auto* b = target.get_component<Button>()) b->click();
  else if (auto* t = target.get_component<Toggle>()) t->click();
}

void UiInput::scroll_wheel(const std::vector<UiLayer>& layers, const InputState& in) {
  float wheel = in.get_axis("Mouse ScrollWheel");
  if (wheel == 0) return;
  // Starts from the target, not the control, so the wheel works over plain pictures and buttons
  // inside a view. The nearest enabled view takes it all.
  for (GameObject* o = ui_hit(layers, in.pointer()).target; o; o = o->parent())
    if (auto* sr = o->get_component<ScrollRect>(); sr && sr->is_active_and_enabled()) {
      // Wheel forward shows what is above: the content moves down.
      sr->scroll_by({0, wheel * 10 * sr->scroll_sensitivity});
      return;
    }
}

void UiInput::process(World& world) {
  const InputState& in = world.input();
  // The screens are laid out only on a frame that needs them (the wheel turns or a press
  // begins), once, before anything scrolls: most frames have neither.
  std::optional<std::vector<UiLayer>> layers;
  auto laid_out = [&]() -> const std::vector<UiLayer>& {
    if (!layers) layers = ui_layers(world);
    return *layers;
  };
  if (in.get_axis("Mouse ScrollWheel") != 0) scroll_wheel(laid_out(), in);
  Pointer p = pick(in);
  if (p.down && pressed_pointer_ == -2) {
    // A press that lands on no control leaves pressed_pointer_ at -2, so sliding onto a button
    // afterwards does not press it.
    if (GameObject* o = ui_hit(laid_out(), p.pos).control) {
      pressed_ = o->weak();
      pressed_pointer_ = p.id;
      press_pos_ = last_pos_ = p.pos;
      dragging_ = false;
    }
  }
  if (pressed_pointer_ == -2) return;
  GameObject* target = pressed();
  // A target that was hidden or destroyed drops the press without a click, and a new press must
  // begin before anything reacts.
  if (!target || !target->active_in_hierarchy() || !target->get_component<RectTransform>()) {
    pressed_.reset();
    pressed_pointer_ = -2;
    return;
  }
  // Handlers may destroy the target; the world frees it only at the end of the frame.
  if (p.held || p.up) follow(*target, p.pos);
  // Updated after follow, which needs the previous position to work out the movement.
  last_pos_ = p.pos;
  if (p.up) {
    release(*target, p.pos);
    pressed_.reset();
    pressed_pointer_ = -2;
  }
}

}  // namespace mw
