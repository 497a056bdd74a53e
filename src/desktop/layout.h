#pragma once
// The 16:9 reference layout (1920x1080) fitted into a window of any size and pixel density:
// uniformly scaled to the largest size that fits, centred, the rest left to the 3D view.
#include "platform/core/math.h"

namespace mw {

struct Layout {
  float scale = 1;          // window pixels per reference pixel
  float offset_x = 0, offset_y = 0;  // window pixels of the reference origin

  static Layout fit(float window_w, float window_h) {
    constexpr float kW = 1920, kH = 1080;
    Layout l;
    if (window_w <= 0 || window_h <= 0) return l;
    l.scale = std::min(window_w / kW, window_h / kH);
    l.offset_x = (window_w - kW * l.scale) / 2;
    l.offset_y = (window_h - kH * l.scale) / 2;
    return l;
  }
  Vec2 to_window(Vec2 ref) const { return {offset_x + ref.x * scale, offset_y + ref.y * scale}; }
  Vec2 to_reference(Vec2 px) const { return {(px.x - offset_x) / scale, (px.y - offset_y) / scale}; }
};

}  // namespace mw
