/*
 * Holds one world's window size, uniform scale and safe-area insets; layout code asks it for
 * rectangles in reference pixels.
 */
#include "platform/ui/ui_screen.h"

#include <algorithm>
#include <memory>

#include "platform/core/world.h"

namespace mw {

UiScreen& UiScreen::of(World& world) {
  if (auto* s = world.service<UiScreen>()) return *s;
  return world.add_service(std::make_shared<UiScreen>());
}

const UiScreen* UiScreen::find(const World& world) { return world.service<UiScreen>(); }

void UiScreen::set_window(float width, float height) {
  // Negated comparisons also turn away NaN, which keeps scale_ above zero for the divisions
  // elsewhere.
  if (!(width > 0) || !(height > 0)) return;
  window_w_ = width;
  window_h_ = height;
  // A 2400x1080 window gives min(1.25, 1) = 1, so rect() is 2400 by 1080.
  scale_ = std::min(width / kReferenceWidth, height / kReferenceHeight);
}

void UiScreen::set_safe_insets(float left, float top, float right, float bottom) {
  inset_l_ = std::max(left, 0.0f);
  inset_t_ = std::max(top, 0.0f);
  inset_r_ = std::max(right, 0.0f);
  inset_b_ = std::max(bottom, 0.0f);
}

// Insets stay in window pixels until here, so set_window and set_safe_insets may come in either
// order.
Rect UiScreen::safe_rect() const {
  const Rect all = rect();
  const float l = inset_l_ / scale_, t = inset_t_ / scale_;
  const float w = std::max(all.w - l - inset_r_ / scale_, 0.0f), h = std::max(all.h - t - inset_b_ / scale_, 0.0f);
  return {l, t, w, h};
}

}  // namespace mw
