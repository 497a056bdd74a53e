#pragma once
// The window as the UI sees it. Screens are laid out for 1920x1080 reference pixels; a window
// of any shape keeps that layout whole by scaling it with the side that is shorter relative to
// it (height on wide windows, width on narrow ones) and gains reference pixels along the other
// side, so whatever is anchored to a corner or an edge stays there and the middle stays in the
// middle. The safe area is the part of the window no notch, rounded corner or system bar
// covers; controls are anchored to it, full-screen backdrops stretch over the whole window.
#include "platform/core/math.h"
#include "platform/ui/widgets.h"

namespace mw {

class World;

class UiScreen {
 public:
  static constexpr float kReferenceWidth = RectTransform::kReferenceWidth;
  static constexpr float kReferenceHeight = RectTransform::kReferenceHeight;

  // The screen of the world; a world that never heard of a window has the reference one.
  static UiScreen& of(World& world);
  static const UiScreen* find(const World& world);

  // The window in its own pixels; a non-positive size leaves the screen as it was.
  void set_window(float width, float height);
  // How far the safe area lies inside each edge, in window pixels (negative values count 0).
  void set_safe_insets(float left, float top, float right, float bottom);

  float window_width() const { return window_w_; }
  float window_height() const { return window_h_; }
  float scale() const { return scale_; }  // window pixels per reference pixel
  // The whole window and its safe area, in reference pixels.
  Rect rect() const { return {0, 0, window_w_ / scale_, window_h_ / scale_}; }
  Rect safe_rect() const;
  Vec2 to_window(Vec2 ref) const { return {ref.x * scale_, ref.y * scale_}; }
  Vec2 to_reference(Vec2 px) const { return {px.x / scale_, px.y / scale_}; }
  Rect to_window(Rect r) const { return {r.x * scale_, r.y * scale_, r.w * scale_, r.h * scale_}; }

 private:
  float window_w_ = kReferenceWidth, window_h_ = kReferenceHeight, scale_ = 1;
  float inset_l_ = 0, inset_t_ = 0, inset_r_ = 0, inset_b_ = 0;  // window pixels
};

}  // namespace mw
