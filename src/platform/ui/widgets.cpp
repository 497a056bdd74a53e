#include "platform/ui/widgets.h"

#include <algorithm>
#include <cmath>

#include "platform/core/game_object.h"

namespace mw {

Rect RectTransform::screen_rect() const {
  Rect parent{0, 0, kReferenceWidth, kReferenceHeight};
  if (auto* p = game_object().parent())
    if (auto* pr = p->get_component<RectTransform>()) parent = pr->screen_rect();
  if (stretch) return {parent.x + margin, parent.y + margin, parent.w - 2 * margin, parent.h - 2 * margin};
  float cx = parent.x + anchor.x * parent.w + offset.x;
  float cy = parent.y + anchor.y * parent.h + offset.y;
  return {cx - size.x / 2, cy - size.y / 2, size.x, size.y};
}

namespace {
OverlayPainter* g_overlay_painter = nullptr;
}
OverlayPainter* OverlayPainter::current() { return g_overlay_painter; }
void OverlayPainter::set_current(OverlayPainter* p) { g_overlay_painter = p; }

bool Button::click() {
  if (!interactable || !is_active_and_enabled()) return false;
  on_click.invoke();
  return true;
}

void Toggle::set_is_on(bool on) {
  if (on == is_on_) return;
  is_on_ = on;
  on_value_changed.invoke(on);
}

bool Toggle::click() {
  if (!interactable || !is_active_and_enabled()) return false;
  set_is_on(!is_on_);
  return true;
}

float Slider::constrain(float v) const {
  if (std::isnan(v)) v = min_;
  v = std::clamp(v, min_, max_);
  return whole_numbers ? std::round(v) : v;
}

void Slider::set_range(float min, float max) {
  min_ = min;
  max_ = max < min ? min : max;
  set_value(value_);
}

void Slider::set_value(float v) {
  float kept = constrain(v);
  if (kept == value_) return;
  value_ = kept;
  on_value_changed.invoke(kept);
}

void Scrollbar::set_value(float v) {
  float kept = std::isnan(v) ? 0.0f : clamp01(v);
  if (kept == value_) return;
  value_ = kept;
  on_value_changed.invoke(kept);
}

void ColorPicker::set_color(Color c) {
  if (c == color_) return;
  color_ = c;
  on_value_changed.invoke(c);
}

}  // namespace mw
