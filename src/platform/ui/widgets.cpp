/*
 * Works out where UI objects lie and changes the values of controls, telling listeners about it.
 * Rectangles are computed afresh from the chain of parents at each call, so a changed offset shows
 * at once in whatever is laid out below it. Value setters store the new value first and then run
 * the handlers under a removal hold. Scrolling ties the two together: the content's offset is the
 * real scroll position, and late_update reconciles it with the bars each time it runs.
 */
#include "platform/ui/widgets.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/audio.h"
#include "platform/core/game_object.h"
#include "platform/core/world.h"
#include "platform/ui/ui_focus.h"
#include "platform/ui/ui_input.h"
#include "platform/ui/ui_screen.h"

namespace mw {

GameObject& ui_part(World& world, const std::string& name, GameObject& parent, Vec2 anchor, Vec2 offset, Vec2 size) {
  auto& o = world.create_object(name, &parent);
  auto& r = o.add_component<RectTransform>();
  r.anchor = anchor;
  r.offset = offset;
  r.size = size;
  return o;
}

// Recurses upwards until a parent has no RectTransform; ancestors above that gap are not
// consulted. Only a root with `stretch` gets the whole window: one with `stretch_width` is still
// laid out in the safe area.
Rect RectTransform::screen_rect() const {
  const GameObject* up = game_object().parent();
  const RectTransform* pr = up ? up->get_component<RectTransform>() : nullptr;
  Rect parent{0, 0, kReferenceWidth, kReferenceHeight};
  if (pr) {
    parent = pr->screen_rect();
  } else if (const UiScreen* screen = UiScreen::find(world())) {
    // A backdrop covers the whole window; what is placed keeps inside the safe area.
    parent = stretch ? screen->rect() : screen->safe_rect();
  }
  return rect_in(parent);
}

// In a 1920x1080 parent, anchor {1, 0}, offset {-120, 60} and size {200, 80} put the centre at
// (1800, 60) and the corner at (1700, 20).
Rect RectTransform::rect_in(Rect parent) const {
  if (stretch)
    return {parent.x + margin + offset.x, parent.y + margin + offset.y, parent.w - 2 * margin, parent.h - 2 * margin};
  const float cy = parent.y + anchor.y * parent.h + offset.y;
  if (stretch_width) return {parent.x + margin + offset.x, cy - size.y / 2, parent.w - 2 * margin, size.y};
  const float cx = parent.x + anchor.x * parent.w + offset.x;
  return {cx - size.x / 2, cy - size.y / 2, size.x, size.y};
}

Vec3 RectTransform::position() const {
  Rect r = screen_rect();
  return {r.x + r.w / 2, r.y + r.h / 2, 0};
}

void RectTransform::set_position(Vec3 p) {
  Vec3 now = position();
  // Each layout mode adds the offset unscaled, so moving it by the difference moves the centre by
  // exactly that much.
  offset = offset + Vec2{p.x - now.x, p.y - now.y};
}

bool Button::click() {
  if (!interactable || !is_active_and_enabled()) return false;
  audio(world()).click();
  World::RemovalHold hold(world());  // a handler may destroy this button
  on_click.invoke();
  return true;
}

void Toggle::set_is_on(bool on) {
  if (on == is_on_) return;
  // Stored before the handlers run, so one that reads is_on() sees the new state and one that sets
  // the same state again ends at the check above.
  is_on_ = on;
  World::RemovalHold hold(world());
  on_value_changed.invoke(on);
}

bool Toggle::click() {
  if (!interactable || !is_active_and_enabled()) return false;
  audio(world()).click();
  set_is_on(!is_on_);
  return true;
}

float Slider::constrain(float v) const {
  // NaN would pass through clamp and differ from every stored value, so it becomes the minimum.
  if (std::isnan(v)) v = min_;
  v = std::clamp(v, min_, max_);
  return whole_numbers ? std::round(v) : v;
}

void Slider::set_range(float min, float max) {
  min_ = min;
  // A reversed range collapses to the single value min; the set_value below then refits the
  // current value and notifies if that changes it.
  max_ = max < min ? min : max;
  set_value(value_);
}

void Slider::set_value(float v) {
  float kept = constrain(v);
  if (kept == value_) return;
  value_ = kept;
  World::RemovalHold hold(world());
  on_value_changed.invoke(kept);
}

void Scrollbar::set_value(float v) {
  float kept = std::isnan(v) ? 0.0f : clamp01(v);
  if (kept == value_) return;
  value_ = kept;
  World::RemovalHold hold(world());
  on_value_changed.invoke(kept);
}

Rect ScrollRect::viewport() const {
  auto* rt = game_object().get_component<RectTransform>();
  return rt ? rt->screen_rect() : Rect{};
}

// Zero on an axis where the content fits, never negative; clamp_content relies on this to keep its
// lower bound at or below its upper one.
Vec2 ScrollRect::range() const {
  if (!content) return {};
  Rect v = viewport(), c = content->screen_rect();
  return {std::max(0.0f, c.w - v.w), std::max(0.0f, c.h - v.h)};
}

Vec2 ScrollRect::normalized_position() const {
  if (!content) return {0, 1};
  Rect v = viewport(), c = content->screen_rect();
  Vec2 r = range();
  // With a viewport at y 100, 400 high, and content 1000 high at y -200, the range is 600 and y is
  // 1 - 300/600 = 0.5. An axis with no range reports left or top.
  return {r.x > 0 ? clamp01((v.x - c.x) / r.x) : 0.0f, r.y > 0 ? clamp01(1 - (v.y - c.y) / r.y) : 1.0f};
}

void ScrollRect::set_normalized_position(Vec2 p) {
  if (!content) return;
  Rect v = viewport(), c = content->screen_rect();
  Vec2 r = range();
  // The inverse of normalized_position: the wanted corner minus the present one, and no shift on
  // an axis that does not scroll.
  Vec2 shift{horizontal ? (v.x - clamp01(p.x) * r.x) - c.x : 0.0f, vertical ? (v.y - (1 - clamp01(p.y)) * r.y) - c.y : 0.0f};
  content->offset = content->offset + shift;
  sync_bars();
}

void ScrollRect::scroll_by(Vec2 delta) {
  if (!content) return;
  content->offset = content->offset + Vec2{horizontal ? delta.x : 0.0f, vertical ? delta.y : 0.0f};
  clamp_content();
  sync_bars();
}

// For a viewport at y 100 and a range of 600, the content's y may run from -500 to 100. Content
// that fits has range 0 and is pinned to the viewport's top-left corner.
void ScrollRect::clamp_content() {
  Rect v = viewport(), c = content->screen_rect();
  Vec2 r = range();
  // The content's top-left corner may sit between the viewport's and range pixels before it.
  float x = std::clamp(c.x, v.x - r.x, v.x), y = std::clamp(c.y, v.y - r.y, v.y);
  content->offset = content->offset + Vec2{horizontal ? x - c.x : 0.0f, vertical ? y - c.y : 0.0f};
}

void ScrollRect::sync_bars() {
  Vec2 n = normalized_position();
  Rect v = viewport();
  Rect c = content ? content->screen_rect() : v;
  if (vertical_scrollbar) {
    vertical_scrollbar->size = c.h > 0 ? clamp01(v.h / c.h) : 1.0f;
    vertical_scrollbar->set_value(n.y);
    // Read back from the bar after its own clamping, so late_update's exact comparison finds no
    // difference until the bar is set again.
    bar_v_ = vertical_scrollbar->value();
  }
  if (horizontal_scrollbar) {
    horizontal_scrollbar->size = c.w > 0 ? clamp01(v.w / c.w) : 1.0f;
    horizontal_scrollbar->set_value(n.x);
    bar_h_ = horizontal_scrollbar->value();
  }
}

void Canvas::on_create() {
  UiInput::of(world());
  UiFocus::of(world());
}

void ScrollRect::late_update() {
  if (!content) return;
  Vec2 n = normalized_position();
  // Until the bars were first set here, the content's position is the truth.
  bool moved_v = vertical_scrollbar && vertical && bar_v_ >= 0 && vertical_scrollbar->value() != bar_v_;
  // Bar values stay within 0..1, so the initial -1 can only mean not yet synced.
  bool moved_h = horizontal_scrollbar && horizontal && bar_h_ >= 0 && horizontal_scrollbar->value() != bar_h_;
  if (moved_v || moved_h) {
    // A moved bar wins over the content's own position on its axis; the other axis passes its
    // current position and stays put.
    set_normalized_position({moved_h ? horizontal_scrollbar->value() : n.x, moved_v ? vertical_scrollbar->value() : n.y});
    return;
  }
  clamp_content();
  sync_bars();
}

void ColorPicker::set_color(Color c) {
  if (c == color_) return;
  color_ = c;
  World::RemovalHold hold(world());
  on_value_changed.invoke(c);
}

}  // namespace mw
